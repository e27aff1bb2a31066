/*
 * Shows a slider as one frame cut from a vertical strip of frames. Drawing takes the strip that
 * suits the context's pixels, has sourceRows turn the slider's value into rows of that same strip,
 * and scales them into a rectangle of fixed size centred in the slider's area. The background and
 * thumb overrides stay empty, so drawLinearSlider alone paints the switch, and the value's text
 * box is the base class's label restyled.
 */
#include "ToggleLookAndFeel.h"

#include "BinaryData.h"
#include "BinaryData2x.h"
#include "TorvoFont.h"

ToggleLookAndFeel::ToggleLookAndFeel (int positions, bool outerFrames)
    : ToggleLookAndFeel (positions, outerFrames, BinaryData::toggle_strip_png, BinaryData::toggle_strip_pngSize,
                         BinaryData2x::toggle_strip_png, BinaryData2x::toggle_strip_pngSize)
{
}

ToggleLookAndFeel::ToggleLookAndFeel (int positions, bool outerFrames,
                                      const void* stripImageData, int stripImageDataSize,
                                      const void* strip2xImageData, int strip2xImageDataSize)
    : stripImage (stripImageData, stripImageDataSize, strip2xImageData, strip2xImageDataSize),
      numPositions (positions),
      useOuterFrames (outerFrames)
{
}

ToggleLookAndFeel::~ToggleLookAndFeel() = default;

juce::Range<int> ToggleLookAndFeel::sourceRows (const juce::Image& strip, double value) const
{
    // roundToInt takes an exact half to the even neighbour: 0.5 shows the first position.
    const auto index = juce::roundToInt (value);

    if (useOuterFrames)
    {
        // With a strip 150 rows high, index 0 gives rows 0 to 50 and every other index gives 100
        // to 150. numPositions plays no part here.
        const auto frameRows = strip.getHeight() / 3;
        return juce::Range<int>::withStartAndLength (index == 0 ? 0 : 2 * frameRows, frameRows);
    }

    // numPositions must be at least 1, being the divisor here and the source of the upper limit
    // below. With 3 positions and 300 rows, index 2 starts at row 200, and an index of 5 is held
    // to 2.
    const auto frameRows = strip.getHeight() / numPositions;
    return juce::Range<int>::withStartAndLength (juce::jlimit (0, numPositions - 1, index) * frameRows, frameRows);
}

void ToggleLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float, float, float,
                                          juce::Slider::SliderStyle, juce::Slider& slider)
{
    if (! stripImage.isValid())
        return;

    const auto& strip = stripImage.forPixelsOf (g);
    // The rows must come from the strip that is drawn, since the 2x one has twice as many for each
    // frame. The slider's value picks the frame, not the pixel position passed in.
    const auto rows = sourceRows (strip, slider.getValue());

    // Integer halves truncate toward zero, so a frame wider than its area overhangs both sides.
    g.drawImage (strip,
                 x + (width - frameWidth) / 2, y + (height - frameHeight) / 2, frameWidth, frameHeight,
                 0, rows.getStart(), strip.getWidth(), rows.getLength());
}

// The frame is the whole switch: none of the base class's track or thumb may show.
void ToggleLookAndFeel::drawLinearSliderBackground (juce::Graphics&, int, int, int, int,
                                                    float, float, float,
                                                    juce::Slider::SliderStyle, juce::Slider&)
{
}

void ToggleLookAndFeel::drawLinearSliderThumb (juce::Graphics&, int, int, int, int,
                                               float, float, float,
                                               juce::Slider::SliderStyle, juce::Slider&)
{
}

juce::Label* ToggleLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The base class allocates the label and the slider that asked for it takes ownership, so it
    // is only restyled here.
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    label->setFont (regularFont (11.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (0xffaabbcc));
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setJustificationType (juce::Justification::centred);
    return label;
}
