#pragma once

#include "SkinImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A vertical fader: a thin dark track down the middle and the cap image riding on it.
class FaderLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    FaderLookAndFeel();
    // Draws another cap image, and optionally its 2x drawing; the artwork tool and the
    // tests bring their own.
    FaderLookAndFeel (const void* capImageData, int capImageDataSize,
                      const void* cap2xImageData = nullptr, int cap2xImageDataSize = 0);
    ~FaderLookAndFeel() override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height,
                                     float sliderPos, float minSliderPos, float maxSliderPos,
                                     juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height,
                                float sliderPos, float minSliderPos, float maxSliderPos,
                                juce::Slider::SliderStyle, juce::Slider&) override;

private:
    SkinImage thumbImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FaderLookAndFeel)
};
