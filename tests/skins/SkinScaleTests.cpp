// The skins on screens of more pixels per unit: each draws from its 2x image there, and at
// one pixel per unit exactly as it draws with its 1x image alone.
#include "skins/FaderLookAndFeel.h"
#include "skins/KnobLookAndFeel.h"
#include "skins/ToggleLookAndFeel.h"

#include "BinaryData.h"
#include "BinaryData2x.h"
#include "SkinPixels.h"

#include <functional>

using namespace skinpixels;

namespace
{
struct Control
{
    const char* name;
    juce::Rectangle<int> area;
    // Draws the control at the origin of the area, with or without the 2x image.
    std::function<void (juce::Graphics&, bool with2x)> draw;
};

const Control controls[] {
    { "knob", { 0, 0, 100, 120 }, [] (juce::Graphics& g, bool with2x)
      {
          KnobLookAndFeel skin (BinaryData::knob_low_gain_png, BinaryData::knob_low_gain_pngSize, juce::Colour (0xffd4822a),
                                with2x ? BinaryData2x::knob_low_gain_png : nullptr, with2x ? BinaryData2x::knob_low_gain_pngSize : 0);
          juce::Slider slider;
          skin.drawRotarySlider (g, 0, 0, 100, 120, 0.3f, -2.4f, 2.4f, slider);
      } },
    { "fader", { 0, 0, 50, 248 }, [] (juce::Graphics& g, bool with2x)
      {
          FaderLookAndFeel skin (BinaryData::fader_knob_png, BinaryData::fader_knob_pngSize,
                                 with2x ? BinaryData2x::fader_knob_png : nullptr, with2x ? BinaryData2x::fader_knob_pngSize : 0);
          juce::Slider slider;
          skin.drawLinearSliderThumb (g, 0, 0, 50, 248, 124.0f, 248.0f, 0.0f, juce::Slider::LinearVertical, slider);
      } },
    { "switch", { 0, 0, 60, 50 }, [] (juce::Graphics& g, bool with2x)
      {
          ToggleLookAndFeel skin (3, false, BinaryData::toggle_strip_png, BinaryData::toggle_strip_pngSize,
                                  with2x ? BinaryData2x::toggle_strip_png : nullptr, with2x ? BinaryData2x::toggle_strip_pngSize : 0);
          juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
          slider.setRange (0.0, 2.0, 1.0);
          slider.setValue (1.0);
          skin.drawLinearSlider (g, 0, 0, 60, 50, 25.0f, 50.0f, 0.0f, juce::Slider::LinearVertical, slider);
      } },
};

juce::Image drawAt (const Control& control, float scale, bool with2x)
{
    const auto pixels = (control.area.toFloat() * scale).getSmallestIntegerContainer();
    return render (pixels.getWidth(), pixels.getHeight(), [&] (juce::Graphics& g)
    {
        g.addTransform (juce::AffineTransform::scale (scale));
        control.draw (g, with2x);
    });
}

// The squares of the steps from each pixel to its right and lower neighbours, summed over
// the colour channels: an edge spread over more pixels by enlarging gives less.
double detail (const juce::Image& image)
{
    const auto square = [] (int step) { return (double) (step * step); };
    double sum = 0.0;
    for (int y = 0; y + 1 < image.getHeight(); ++y)
        for (int x = 0; x + 1 < image.getWidth(); ++x)
        {
            const auto here = image.getPixelAt (x, y);
            for (const auto& next : { image.getPixelAt (x + 1, y), image.getPixelAt (x, y + 1) })
                sum += square (here.getRed() - next.getRed()) + square (here.getGreen() - next.getGreen())
                       + square (here.getBlue() - next.getBlue());
        }
    return sum;
}

juce::Image decode (const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}
} // namespace

TEST (SkinScale, AtOnePixelPerUnitTheSkinsDrawAsWithTheir1xImagesAlone)
{
    for (const auto& control : controls)
        EXPECT_TRUE (samePixels (drawAt (control, 1.0f, true), drawAt (control, 1.0f, false))) << control.name;
}

TEST (SkinScale, OnFinerScreensTheSkinsDrawTheir2xImagesWithMoreDetail)
{
    for (const auto& control : controls)
    {
        // At 1.5 the 2x image is shrunk, as sharp as the 1x one enlarged, and finer in its
        // parts; the editor's picture there is kept as a fingerprint.
        EXPECT_FALSE (samePixels (drawAt (control, 1.5f, true), drawAt (control, 1.5f, false))) << control.name << " at 1.5";

        const auto sharp = detail (drawAt (control, 2.0f, true));
        const auto enlarged = detail (drawAt (control, 2.0f, false));
        EXPECT_GT (sharp, 1.2 * enlarged) << control.name << ": " << sharp / enlarged << " times";
    }
}

// At twice the pixels the cap and the switch's frame land one to one on the screen's
// pixels, where the 1x skin puts them at twice the place.
TEST (SkinScale, AtTwiceThePixelsTheCapAndTheFrameAreTheir2xImagesUnresampled)
{
    const auto cap = decode (BinaryData2x::fader_knob_png, BinaryData2x::fader_knob_pngSize);
    const auto fader = drawAt (controls[1], 2.0f, true);
    // The 1x cap's corner at (18, 106): (int) (25 - 7) and (int) (124 - 17.5).
    EXPECT_TRUE (samePixels (fader, placed (fader.getWidth(), fader.getHeight(), cap, cap.getBounds(), 36, 212)));

    const auto strip = decode (BinaryData2x::toggle_strip_png, BinaryData2x::toggle_strip_pngSize);
    const auto toggle = drawAt (controls[2], 2.0f, true);
    // The middle frame, centred: the 1x frame's corner at (5, 0).
    EXPECT_TRUE (samePixels (toggle, placed (toggle.getWidth(), toggle.getHeight(), strip, { 0, 100, 100, 100 }, 10, 0)));
}
