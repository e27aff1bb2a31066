#pragma once

#include "SkinImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A vertical slider with a few integer values drawn as a switch: one frame of the toggle
// strip, picked by the value, centred in the slider's area.
class ToggleLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    ToggleLookAndFeel (int numPositions, bool useOuterFrames);
    // Draws from another strip image, and optionally its 2x drawing; the artwork tool and
    // the tests bring their own.
    ToggleLookAndFeel (int numPositions, bool useOuterFrames, const void* stripImageData, int stripImageDataSize,
                       const void* strip2xImageData = nullptr, int strip2xImageDataSize = 0);
    ~ToggleLookAndFeel() override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height,
                                     float sliderPos, float minSliderPos, float maxSliderPos,
                                     juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height,
                                float sliderPos, float minSliderPos, float maxSliderPos,
                                juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

private:
    // The rows of a strip image that show the position nearest to the slider's value.
    juce::Range<int> sourceRows (const juce::Image& strip, double value) const;

    SkinImage stripImage;
    int numPositions;
    // A two-position switch drawn from the three-frame strip: first and last frame only.
    bool useOuterFrames;
    int frameWidth = 50;
    int frameHeight = 50;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleLookAndFeel)
};
