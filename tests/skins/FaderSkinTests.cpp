/*
 * Renders the fader skin into images and checks the pixels of its track and cap. The FaderSkin
 * fixture owns the look-and-feel and the slider handed to it, and its draw takes a pointer to the
 * drawing method, so one path serves the track, the cap or the whole fader. The track tests
 * compare single pixels with fixed colours. The cap tests build the expected picture from the
 * embedded cap image, and the last two tests use the track drawn alone as their reference.
 */
#include "skins/FaderLookAndFeel.h"

#include "BinaryData.h"
#include "SkinPixels.h"

using namespace skinpixels;

namespace
{
constexpr juce::uint32 body = 0xff0a0f18, leftEdge = 0xff050a10, rightEdge = 0xff2a3a4a;

struct FaderSkin
{
    explicit FaderSkin (const void* capData = BinaryData::fader_knob_png,
                        int capSize = BinaryData::fader_knob_pngSize)
        : skin (capData, capSize)
    {
    }

    using Operation = void (FaderLookAndFeel::*) (juce::Graphics&, int, int, int, int, float, float, float,
                                                   juce::Slider::SliderStyle, juce::Slider&);

    // The image covers the area's right and bottom edges, starting at the origin.
    juce::Image draw (Operation operation, juce::Rectangle<int> area, float sliderPos)
    {
        // An area of { 0, 10, 60, 200 } gives a 60 x 210 image, so the ten rows above the area can
        // be checked too. The bottom edge is passed as the minimum position and the top as the
        // maximum, since a vertical fader's value grows upwards.
        return render (area.getRight(), area.getBottom(), [&] (juce::Graphics& g)
        {
            (skin.*operation) (g, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                               sliderPos, (float) area.getBottom(), (float) area.getY(),
                               juce::Slider::LinearVertical, slider);
        });
    }

    juce::Image cap() const
    {
        // Reads the embedded picture whatever the fixture was built with, so it is the expected
        // cap only for a default-built one.
        return juce::ImageCache::getFromMemory (BinaryData::fader_knob_png, BinaryData::fader_knob_pngSize);
    }

    FaderLookAndFeel skin;
    juce::Slider slider;
};

struct CapCase
{
    juce::Rectangle<int> area;
    float sliderPos;
    int left, top;
};
} // namespace

TEST (FaderSkin, TrackRunsDownTheMiddleOfTheArea)
{
    FaderSkin fader;
    const auto track = fader.draw (&FaderLookAndFeel::drawLinearSliderBackground, { 0, 10, 60, 200 }, 110.0f);

    // The middle of 60 columns is x 30, so a track 4 wide covers columns 28 to 31.
    const std::pair<int, juce::uint32> columns[] {
        { 27, 0 }, { 28, leftEdge }, { 29, body }, { 30, body }, { 31, rightEdge }, { 32, 0 },
    };

    // The same wherever the cap is.
    for (int y : { 12, 60, 110, 207 })
        for (const auto& [x, colour] : columns)
            EXPECT_EQ (stored (track, x, y), colour) << x << ", " << y;

    // The edge lines run from the area's top row to its bottom row; the body's corners are rounded.
    for (int y : { 10, 209 })
    {
        EXPECT_EQ (stored (track, 28, y), leftEdge) << "row " << y;
        EXPECT_EQ (stored (track, 31, y), rightEdge) << "row " << y;
    }

    for (int x = 0; x < 60; ++x)
        EXPECT_EQ (stored (track, x, 9), 0u) << "above, column " << x;
}

TEST (FaderSkin, TrackOfAnOddWidthStraddlesPixels)
{
    FaderSkin fader;
    const auto track = fader.draw (&FaderLookAndFeel::drawLinearSliderBackground, { 0, 0, 61, 100 }, 50.0f);

    // The track spans x 28.5 to 32.5. Columns 28 and 32 are half covered twice, by the
    // body and by an edge line over it: 1 - 0.5 * 0.5 of full.
    for (auto [x, alpha] : { std::pair { 27, 0 }, { 28, 191 }, { 29, 255 }, { 31, 255 }, { 32, 191 }, { 33, 0 } })
        EXPECT_NEAR (track.getPixelAt (x, 50).getAlpha(), alpha, 2) << "column " << x;
}

TEST (FaderSkin, CapSitsOnTheValueInWholePixels)
{
    // In the first case 30 - 7 = 23 and 110 - 17.5 = 92.5, which truncates to 92. The second tells
    // truncation from rounding down, which would give -7.
    const CapCase cases[] {
        { { 0, 10, 60, 200 }, 110.0f, 23, 92 },
        // 10.7 - 17.5 = -6.8 truncates toward zero: the cap reaches above the area.
        { { 0, 10, 60, 200 }, 10.7f, 23, -6 },
        // 30.5 - 7 = 23.5 truncates to 23.
        { { 0, 0, 61, 100 }, 50.0f, 23, 32 },
    };

    FaderSkin fader;
    const auto cap = fader.cap();

    for (const auto& c : cases)
    {
        const auto image = fader.draw (&FaderLookAndFeel::drawLinearSliderThumb, c.area, c.sliderPos);
        EXPECT_TRUE (samePixels (image, placed (image.getWidth(), image.getHeight(), cap, cap.getBounds(), c.left, c.top)))
            << "sliderPos " << c.sliderPos << " in a width of " << c.area.getWidth();
    }
}

TEST (FaderSkin, DrawsTheTrackAndThenTheCapOnly)
{
    FaderSkin fader;
    const juce::Rectangle<int> area { 0, 10, 60, 200 };
    const auto image = fader.draw (&FaderLookAndFeel::drawLinearSlider, area, 110.0f);

    auto expected = fader.draw (&FaderLookAndFeel::drawLinearSliderBackground, area, 110.0f);
    // The corner is that of the first cap case. The cap goes on last, as it must cover the track.
    juce::Graphics (expected).drawImageAt (fader.cap(), 23, 92);

    EXPECT_TRUE (samePixels (image, expected));
}

TEST (FaderSkin, WithoutACapDrawsOnlyTheTrack)
{
    FaderSkin capless (nullptr, 0);
    const juce::Rectangle<int> area { 0, 10, 60, 200 };

    const auto image = capless.draw (&FaderLookAndFeel::drawLinearSlider, area, 110.0f);

    // Without this, two blank images would pass the comparison below.
    EXPECT_FALSE (isClear (image));
    EXPECT_TRUE (samePixels (image, capless.draw (&FaderLookAndFeel::drawLinearSliderBackground, area, 110.0f)));
}
