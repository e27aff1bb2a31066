#include "skins/KnobLookAndFeel.h"

#include "BinaryData.h"
#include "SkinPixels.h"

using namespace skinpixels;

namespace
{
// JUCE's default rotary range, which the editor keeps.
constexpr float startAngle = 1.2f * juce::MathConstants<float>::pi;
constexpr float endAngle = 2.8f * juce::MathConstants<float>::pi;
const juce::Colour teal { 0xff1a9a8a };

struct KnobSkin
{
    explicit KnobSkin (const void* data = BinaryData::knob_low_threshold_png,
                       int size = BinaryData::knob_low_threshold_pngSize)
        : skin (data, size, teal)
    {
    }

    // The knob's area sits at (margin, margin) of an image with room around it, as the
    // dot may lie partly outside the area.
    juce::Image draw (int width, int height, float sliderPos, int margin = 0)
    {
        return render (width + 2 * margin, height + 2 * margin, [&] (juce::Graphics& g)
        {
            g.setOrigin (margin, margin);
            skin.drawRotarySlider (g, 0, 0, width, height, sliderPos, startAngle, endAngle, slider);
        });
    }

    KnobLookAndFeel skin;
    juce::Slider slider;
};

// The alpha-weighted centre of what was drawn.
juce::Point<double> centreOfInk (const juce::Image& image)
{
    double sum = 0.0, sumX = 0.0, sumY = 0.0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto alpha = (double) image.getPixelAt (x, y).getAlpha();
            sum += alpha;
            sumX += alpha * (x + 0.5);
            sumY += alpha * (y + 0.5);
        }

    return { sumX / sum, sumY / sum };
}

struct DotCase
{
    int width, height;
    float sliderPos;
    float x, y;
};

// Start and end lie 36 degrees below the horizontal, either side of the centre.
const DotCase dotCases[] {
    { 100, 100, 0.0f, 32.366f, 74.271f },
    { 100, 100, 0.5f, 50.0f, 20.0f },
    { 100, 100, 1.0f, 67.634f, 74.271f },
    { 200, 100, 0.0f, 64.733f, 98.541f },
    { 200, 100, 0.5f, 100.0f, -10.0f },
    { 200, 100, 1.0f, 135.267f, 98.541f },
};
} // namespace

TEST (KnobSkin, DotCentreFollowsTheValueAtThreeTenthsOfTheWidth)
{
    for (const auto& c : dotCases)
    {
        const auto centre = KnobLookAndFeel::dotCentre ({ 0.0f, 0.0f, (float) c.width, (float) c.height },
                                                        c.sliderPos, startAngle, endAngle);
        EXPECT_NEAR (centre.x, c.x, 0.001f) << c.width << "x" << c.height << " at " << c.sliderPos;
        EXPECT_NEAR (centre.y, c.y, 0.001f) << c.width << "x" << c.height << " at " << c.sliderPos;
    }
}

TEST (KnobSkin, PaintsTheDotAtItsCentre)
{
    constexpr int margin = 32;
    KnobSkin knob (nullptr, 0);

    for (const auto& c : dotCases)
    {
        const auto centre = centreOfInk (knob.draw (c.width, c.height, c.sliderPos, margin));
        EXPECT_NEAR (centre.x - margin, c.x, 0.05) << c.width << "x" << c.height << " at " << c.sliderPos;
        EXPECT_NEAR (centre.y - margin, c.y, 0.05) << c.width << "x" << c.height << " at " << c.sliderPos;
    }
}

TEST (KnobSkin, GlowRingsAndCoreHaveTheirRadiiAndColours)
{
    // 400 wide: the unit is 2 pixels, the dot sits 120 above the centre of a 400 x 300
    // area, at (200, 30); rings of radius 28, 20 and 14 around a core of radius 11 in
    // the indicator colour brightened by 0.55.
    KnobSkin knob (nullptr, 0);
    const auto image = knob.draw (400, 300, 0.5f);

    const auto outer = over (0, juce::Colour (0x1f1a9a8a));
    const auto middle = over (outer, juce::Colour (0x4c1a9a8a));
    const auto inner = over (middle, juce::Colour (0xa61a9a8a));

    // Pixels right of the centre, each fully inside one ring.
    const std::pair<int, juce::uint32> cases[] {
        { 200, 0xff6bbdb3 }, { 209, 0xff6bbdb3 }, { 212, inner },
        { 216, middle }, { 223, outer }, { 230, 0 },
    };

    for (const auto& [x, expected] : cases)
        EXPECT_EQ (stored (image, x, 30), expected) << "x " << x;
}

TEST (KnobSkin, DrawsTheFaceUnderTheDot)
{
    KnobSkin knob;
    const auto face = juce::ImageCache::getFromMemory (BinaryData::knob_low_threshold_png, BinaryData::knob_low_threshold_pngSize);
    const auto image = knob.draw (128, 128, 0.5f);

    // At its own size the face is copied pixel for pixel, except under the glow
    // (radius 14 * 0.64 around (64, 25.6)).
    EXPECT_TRUE (samePixelsAwayFrom (image, face, { 64.0f, 25.6f }, 10.0f));
}

TEST (KnobSkin, StretchesTheFaceToTheArea)
{
    KnobSkin knob;
    const auto image = knob.draw (200, 100, 0.5f);

    // The disc reaches close to all four edges, the corners stay clear.
    for (auto [x, y] : { std::pair { 5, 50 }, { 194, 50 }, { 100, 3 }, { 100, 96 } })
        EXPECT_EQ (image.getPixelAt (x, y).getAlpha(), 255) << x << ", " << y;

    for (auto [x, y] : { std::pair { 1, 1 }, { 198, 1 }, { 1, 98 }, { 198, 98 } })
        EXPECT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
}

TEST (KnobSkin, WithoutAFaceDrawsOnlyTheDot)
{
    KnobSkin knob (nullptr, 0);
    const auto image = knob.draw (100, 100, 0.5f);

    // Glow radius 7 around (50, 20); everything else stays clear.
    EXPECT_TRUE (samePixelsAwayFrom (image, juce::Image (juce::Image::ARGB, 100, 100, true), { 50.0f, 20.0f }, 7.8f));

    EXPECT_EQ (image.getPixelAt (50, 20).getARGB(), 0xff6bbdb3u);
}
