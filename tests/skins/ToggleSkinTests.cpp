#include "skins/ToggleLookAndFeel.h"
#include "skins/TorvoFont.h"

#include "BinaryData.h"
#include "SkinPixels.h"

#include <memory>

using namespace skinpixels;

namespace
{
struct ToggleSkin
{
    ToggleSkin (int numPositions, bool useOuterFrames,
                const void* stripData = BinaryData::toggle_strip_png,
                int stripSize = BinaryData::toggle_strip_pngSize)
        : skin (numPositions, useOuterFrames, stripData, stripSize)
    {
        // A wide, continuous range, so that the slider holds values a switch never has.
        slider.setRange (-10.0, 10.0, 0.0);
    }

    juce::Image draw (double value, juce::Rectangle<int> area, int imageWidth, int imageHeight)
    {
        slider.setValue (value, juce::dontSendNotification);
        return render (imageWidth, imageHeight, [&] (juce::Graphics& g)
        {
            skin.drawLinearSlider (g, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                   0.0f, 0.0f, 0.0f, juce::Slider::LinearVertical, slider);
        });
    }

    ToggleLookAndFeel skin;
    juce::Slider slider;
};

juce::Image strip()
{
    return juce::ImageCache::getFromMemory (BinaryData::toggle_strip_png, BinaryData::toggle_strip_pngSize);
}

// Frame f of the strip (rows 50 f to 50 f + 49) with its top left corner at (x, y).
juce::Image frameAt (int frame, int x, int y, int imageWidth, int imageHeight)
{
    return placed (imageWidth, imageHeight, strip(), { 0, 50 * frame, 50, 50 }, x, y);
}

void expectStyledTextBox (ToggleSkin& toggle)
{
    // Colours that the text box must not take over from the slider.
    toggle.slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::red);
    toggle.slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::red);

    const std::unique_ptr<juce::Label> label (toggle.skin.createSliderTextBox (toggle.slider));

    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getFont(), regularFont (11.0f));
    EXPECT_EQ (label->getFont().getHeight(), 11.0f);
    EXPECT_EQ (label->getFont().getTypefaceStyle(), "Regular");
    EXPECT_EQ (label->findColour (juce::Label::textColourId).getARGB(), 0xffaabbccu);
    EXPECT_EQ (label->findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (label->findColour (juce::Label::outlineColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centred);
}

struct FrameCase
{
    int numPositions;
    bool useOuterFrames;
    double value;
    int frame;
};
} // namespace

TEST (ToggleSkin, ValueChoosesTheFrame)
{
    const FrameCase cases[] {
        // The ratio switch: one frame per position, out-of-range values clamped.
        { 3, false, 0.0, 0 }, { 3, false, 1.0, 1 }, { 3, false, 2.0, 2 },
        { 3, false, 5.0, 2 }, { 3, false, -1.0, 0 },
        // Halves go to the even neighbour.
        { 3, false, 0.5, 0 }, { 3, false, 1.5, 2 }, { 3, false, 2.5, 2 },
        // Attack and release: the outer frames only; anything but 0 shows the last.
        { 2, true, 0.0, 0 }, { 2, true, 1.0, 2 }, { 2, true, -1.0, 2 },
        { 2, true, 5.0, 2 }, { 2, true, 0.5, 0 }, { 2, true, 1.5, 2 },
    };

    for (const auto& c : cases)
    {
        ToggleSkin toggle (c.numPositions, c.useOuterFrames);
        EXPECT_TRUE (samePixels (toggle.draw (c.value, { 0, 0, 50, 50 }, 50, 50), frameAt (c.frame, 0, 0, 50, 50)))
            << c.numPositions << " positions" << (c.useOuterFrames ? ", outer frames" : "")
            << ", value " << c.value << ": frame " << c.frame;
    }
}

TEST (ToggleSkin, FrameIsCentredInTheArea)
{
    ToggleSkin toggle (3, false);

    // (60 - 50) / 2 and (70 - 50) / 2.
    EXPECT_TRUE (samePixels (toggle.draw (0.0, { 10, 20, 60, 70 }, 80, 100), frameAt (0, 15, 30, 80, 100)));
    // (45 - 50) / 2 truncates toward zero: the frame overhangs the area by 2 on the left.
    EXPECT_TRUE (samePixels (toggle.draw (0.0, { 0, 0, 45, 50 }, 45, 50), frameAt (0, -2, 0, 45, 50)));
}

TEST (ToggleSkin, OnlyTheFrameIsDrawn)
{
    ToggleSkin toggle (3, false);
    juce::Slider& slider = toggle.slider;

    const auto image = render (60, 70, [&] (juce::Graphics& g)
    {
        toggle.skin.drawLinearSliderBackground (g, 0, 0, 60, 70, 35.0f, 70.0f, 0.0f, juce::Slider::LinearVertical, slider);
        toggle.skin.drawLinearSliderThumb (g, 0, 0, 60, 70, 35.0f, 70.0f, 0.0f, juce::Slider::LinearVertical, slider);
    });

    EXPECT_TRUE (isClear (image));
}

TEST (ToggleSkin, TextBoxIsCentredLightTextOnNothing)
{
    ToggleSkin toggle (3, false);
    expectStyledTextBox (toggle);
}

TEST (ToggleSkin, WithoutAStripDrawsOnlyItsTextBox)
{
    ToggleSkin toggle (3, false, nullptr, 0);
    EXPECT_TRUE (isClear (toggle.draw (1.0, { 0, 0, 60, 70 }, 60, 70)));
    expectStyledTextBox (toggle);
}
