#pragma once

#include "SkinImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A rotary knob drawn as a fixed face image with a glowing dot that circles its centre.
class KnobLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    // The face's image, and optionally the same face at twice the size for finer screens.
    KnobLookAndFeel (const void* imageData, int imageDataSize, juce::Colour indicatorColour,
                     const void* image2xData = nullptr, int image2xDataSize = 0);
    ~KnobLookAndFeel() override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

    // The dot circles the area's centre at three tenths of the area's width; angles are
    // in radians, clockwise from straight up.
    static juce::Point<float> dotCentre (juce::Rectangle<float> area, float sliderPos,
                                         float rotaryStartAngle, float rotaryEndAngle);

private:
    SkinImage knobImage;
    juce::Colour indicatorColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobLookAndFeel)
};
