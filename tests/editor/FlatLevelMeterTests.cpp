/*
 * Checks FlatLevelMeter from two sides: the values it reports (ticks, labels, held level, clip
 * latch, bounds) and the pixels it paints. The plain tests build their own meters, while the
 * fixture tests start with one at the editor's size. Paint tests set the meter's state, draw it
 * into an image in memory and read single pixels or count those in an area, so they depend on
 * exact rows and columns. Mouse tests hand a made-up event straight to mouseUp. Since the clip
 * latch outlives later level changes, the order of setter calls matters in several tests.
 */
#include "editor/FlatLevelMeter.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    // The editor's meters are 50 x 280, so the bar box is 246 pixels high.
    constexpr int meterWidth = 50;
    // The bar box covers rows 14 to 259, which leaves 14 rows above it and 20 below: 280 - 34 =
    // 246. Changing this height moves the rows written as numbers in the paint tests.
    constexpr int meterHeight = 280;
    // On the -60 to 0 dB range this gives 246 / 60 = 4.1 pixels per dB, so a level lies at row 14
    // + 4.1 times its distance below 0 dB; -30 dB lies at 14 + 123 = 137.
    constexpr int editorBarBoxPx = 246;
    // A column inside the bar box, clear of the rounded corners.
    constexpr int barColumn = 37;
    // A column between the tick labels and the bar box, crossed only by tick marks.
    constexpr int tickMarkColumn = 22;

    // Paints the meter straight into an image of its own size, so no window is needed and pixel
    // coordinates equal the meter's local coordinates.
    juce::Image render (FlatLevelMeter& meter)
    {
        // The last argument clears the image to transparent. Tests rely on this: alpha 0 after
        // painting means that the meter drew nothing there.
        juce::Image image (juce::Image::ARGB, meter.getWidth(), meter.getHeight(), true);
        juce::Graphics g (image);
        meter.paintEntireComponent (g, false);
        return image;
    }

    // Calls mouseUp directly, with no press before it and no hit test by JUCE. Positions outside
    // the meter, such as x = 50 or y = -1, therefore still reach the handler, which has to reject
    // them itself.
    void releaseMouseAt (FlatLevelMeter& meter, int x, int y)
    {
        const auto position = juce::Point<int> (x, y).toFloat();
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), position,
                                  juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                                  juce::MouseInputSource::defaultOrientation,
                                  juce::MouseInputSource::defaultRotation,
                                  juce::MouseInputSource::defaultTiltX,
                                  juce::MouseInputSource::defaultTiltY,
                                  &meter, &meter, now, position, now, 1, false);
        meter.mouseUp (e);
    }

    // Sums the absolute differences of red, green and blue, from 0 for equal colours to 765 for
    // black against white. Alpha is left out, so callers that care about it check it separately.
    int channelDistance (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
             + std::abs (a.getBlue() - b.getBlue());
    }

    // Counts opaque pixels in the area nearer to the text colour than to the fill:
    // glyphs drawn in the text colour, whatever their anti-aliasing.
    int textPixels (const juce::Image& image, juce::Rectangle<int> area,
                    juce::Colour fill, juce::Colour text)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);

                // The alpha test skips unpainted and see-through pixels, whose colour says nothing
                // about text. The comparison is strict, so a pixel exactly halfway between fill
                // and text is not counted.
                if (pixel.getAlpha() == 0xff && channelDistance (pixel, text) < channelDistance (pixel, fill))
                    ++count;
            }

        return count;
    }

    // Counts each pixel with alpha above 0, partly transparent ones included, so a result of 0
    // proves that nothing visible was drawn in the area.
    int opaquePixels (const juce::Image& image, juce::Rectangle<int> area)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    ++count;

        return count;
    }

    // GoogleTest builds a new fixture for each test, so no latch, colour or range leaks between
    // tests. Cases looped over inside one test do share this meter.
    struct EditorMeter : ::testing::Test
    {
        EditorMeter() { meter.setSize (meterWidth, meterHeight); }

        FlatLevelMeter meter;
    };
}

TEST (FlatLevelMeterTicks, ChoosesTheFinestStepWithTicksAtLeastTenPixelsApart)
{
    struct Case { const char* what; float minDb, maxDb; int barHeightPx; std::vector<float> expected; };

    // Spacing decides the step. At 200 pixels for 60 dB, 3 dB is exactly 10 pixels and passes; at
    // 199 it is 9.95, so 6 dB is used throughout. Even where 3 dB fits, ticks below -18 stay 6 dB
    // apart. The gap to an appended end counts too: on -7 to 0 at 66 pixels, -6 would lie 9.4
    // pixels from -7, so only the ends remain.
    const Case cases[] = {
        { "input and output meters", -60.0f, 0.0f, editorBarBoxPx,
          { -60, -54, -48, -42, -36, -30, -24, -18, -15, -12, -9, -6, -3, 0 } },
        { "leveller meter", 0.0f, 18.0f, editorBarBoxPx, { 0, 3, 6, 9, 12, 15, 18 } },
        { "gain-reduction meter", -18.0f, 0.0f, editorBarBoxPx, { -18, -15, -12, -9, -6, -3, 0 } },
        { "100 pixels high", -60.0f, 0.0f, 66, { -60, -48, -36, -24, -12, 0 } },
        { "150 pixels high", -60.0f, 0.0f, 116, { -60, -54, -48, -42, -36, -30, -24, -18, -12, -6, 0 } },
        { "exactly 10 pixels apart passes", -60.0f, 0.0f, 200,
          { -60, -54, -48, -42, -36, -30, -24, -18, -15, -12, -9, -6, -3, 0 } },
        { "just under 10 pixels fails", -60.0f, 0.0f, 199,
          { -60, -54, -48, -42, -36, -30, -24, -18, -12, -6, 0 } },
        { "ends off the step are still ticks", -7.0f, 0.0f, 66, { -7, 0 } },
        { "an appended end sorts first", -20.0f, 0.0f, editorBarBoxPx, { -20, -18, -15, -12, -9, -6, -3, 0 } },
        { "every step too dense", -60.0f, 0.0f, 5, { -60, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        FlatLevelMeter meter;
        meter.setRange (c.minDb, c.maxDb);
        EXPECT_EQ (meter.buildTicks (c.barHeightPx), c.expected);
    }
}

TEST (FlatLevelMeterTicks, LabelsRoundHalvesAwayFromZeroAndSignPositives)
{
    // 2.5 tells rounding away from zero from rounding to even, which would give 2. The sign
    // follows the rounded number: 0.4 and -0.4 both read "0", without plus or minus.
    const std::pair<float, const char*> cases[] = {
        { -7.5f, "-8" }, { -7.4f, "-7" }, { -60.0f, "-60" }, { -0.5f, "-1" }, { -0.4f, "0" },
        { 0.0f, "0" }, { 0.4f, "0" }, { 0.5f, "+1" }, { 2.5f, "+3" }, { 3.0f, "+3" }, { 18.0f, "+18" },
    };

    for (const auto& [tickDb, expected] : cases)
        EXPECT_EQ (FlatLevelMeter::tickLabel (tickDb), juce::String (expected)) << "tick " << tickDb;
}

TEST (FlatLevelMeterLevel, StartsClearAtTheBottomOfMinus60To0)
{
    FlatLevelMeter meter;
    EXPECT_EQ (meter.getLevel(), -60.0f);
    EXPECT_FALSE (meter.isClipped());

    meter.setLevel (-100.0f);
    EXPECT_EQ (meter.getLevel(), -60.0f);
    meter.setLevel (0.0f);
    EXPECT_EQ (meter.getLevel(), 0.0f);
    EXPECT_FALSE (meter.isClipped());
}

// Levels outside the range are held at the nearer end, and a new range is applied to the level
// already held, not just to later ones.
TEST (FlatLevelMeterLevel, SetLevelAndSetRangeHoldTheLevelInRange)
{
    struct Case { float minDb, maxDb, levelDb, expected; };

    const Case cases[] = {
        { -60.0f, 0.0f, -80.0f, -60.0f }, { -60.0f, 0.0f, -30.0f, -30.0f }, { -60.0f, 0.0f, 6.0f, 0.0f },
        { 0.0f, 18.0f, -3.0f, 0.0f }, { 0.0f, 18.0f, 20.0f, 18.0f }, { -18.0f, 0.0f, -7.5f, -7.5f },
    };

    for (const auto& c : cases)
    {
        FlatLevelMeter meter;
        meter.setRange (c.minDb, c.maxDb);
        meter.setLevel (c.levelDb);
        EXPECT_EQ (meter.getLevel(), c.expected) << c.levelDb << " dB on " << c.minDb << ".." << c.maxDb;
    }

    FlatLevelMeter meter;
    meter.setLevel (-50.0f);
    meter.setRange (-18.0f, 0.0f);
    EXPECT_EQ (meter.getLevel(), -18.0f);
    // The level was pulled up to -18 by the previous range and now comes down to -30. Had the
    // meter remembered the original -50, which fits this range, it would show that instead.
    meter.setRange (-60.0f, -30.0f);
    EXPECT_EQ (meter.getLevel(), -30.0f);
}

TEST (FlatLevelMeterClip, LatchesAboveMaxAndStaysLatched)
{
    FlatLevelMeter meter;
    meter.setLevel (0.0f);
    EXPECT_FALSE (meter.isClipped()) << "a value at the top is not a clip";

    // The latch is judged on the incoming value, before it is held to the range; afterwards the
    // level would be 0 and the overshoot could not be seen.
    meter.setLevel (0.1f);
    EXPECT_TRUE (meter.isClipped());

    // None of these calls may release the latch: a lower level, a new range whose top of 6 dB is
    // above the value that clipped, or switching the clip display or inversion on and back off.
    meter.setLevel (-10.0f);
    meter.setRange (-40.0f, 6.0f);
    meter.setShowClip (false);
    meter.setShowClip (true);
    meter.setInverted (true);
    meter.setInverted (false);
    EXPECT_TRUE (meter.isClipped());
    EXPECT_EQ (meter.getLevel(), -10.0f);
}

TEST (FlatLevelMeterClip, InvertedOrClipLessMetersNeverLatch)
{
    const std::pair<bool, bool> invertedAndShowClip[] = { { true, true }, { false, false }, { true, false } };

    for (const auto& [inverted, showClip] : invertedAndShowClip)
    {
        FlatLevelMeter meter;
        // Both flags must be set before the level, because the latch is decided when setLevel
        // runs.
        meter.setInverted (inverted);
        meter.setShowClip (showClip);
        meter.setLevel (12.0f);
        EXPECT_FALSE (meter.isClipped()) << "inverted " << inverted << ", showClip " << showClip;
        EXPECT_EQ (meter.getLevel(), 0.0f);
    }
}

TEST_F (EditorMeter, ReleasingTheMouseOnTheClipBoxClearsTheLatch)
{
    struct Case { int x, y; bool clears; };

    // The clickable area spans columns 24 to 49 and rows 0 to 13, each end included. It reaches
    // one row below the painted box, which ends at row 12, so a release at row 13 clears while one
    // at row 14 does not.
    const Case cases[] = {
        { 24, 0, true }, { 24, 13, true }, { 49, 6, true }, { 30, 13, true },
        { 23, 6, false }, { 30, 14, false }, { 50, 6, false }, { 30, -1, false }, { 10, 100, false },
    };

    for (const auto& c : cases)
    {
        // Latches again for each case, since a release that cleared the previous one would
        // otherwise leave nothing to clear.
        meter.setLevel (3.0f);
        releaseMouseAt (meter, c.x, c.y);
        EXPECT_EQ (meter.isClipped(), ! c.clears) << "release at " << c.x << ", " << c.y;
    }
}

TEST_F (EditorMeter, ClicksAreIgnoredOnInvertedOrClipLessMeters)
{
    // One flag drives both setters, giving an inverted meter with clip shown, then a normal meter
    // with clip hidden. Each condition is thus tested alone.
    for (const auto inverted : { true, false })
    {
        // The level comes first, while the meter is still normal with clip shown; after the flags
        // change, it would not latch.
        meter.setLevel (3.0f);
        meter.setInverted (inverted);
        meter.setShowClip (inverted);
        releaseMouseAt (meter, 30, 6);
        EXPECT_TRUE (meter.isClipped()) << (inverted ? "inverted" : "showClip off");

        // Back on a normal meter the same click clears the latch, which shows that the flags, not
        // the position, made the meter ignore it. It also readies the meter for the next pass.
        meter.setInverted (false);
        meter.setShowClip (true);
        releaseMouseAt (meter, 30, 6);
        EXPECT_FALSE (meter.isClipped());
    }
}

// Width and height are raised independently, and the top left corner stays put: 30 x 200 becomes
// 40 x 200 at the same position.
TEST (FlatLevelMeterSize, ResizedGrowsTheMeterToAtLeast40By100)
{
    struct Case { juce::Rectangle<int> requested, expected; };

    const Case cases[] = {
        { { 5, 7, 30, 50 }, { 5, 7, 40, 100 } },
        { { 5, 7, 30, 200 }, { 5, 7, 40, 200 } },
        { { 5, 7, 60, 50 }, { 5, 7, 60, 100 } },
        { { 5, 7, 40, 100 }, { 5, 7, 40, 100 } },
        { { 5, 7, 50, 280 }, { 5, 7, 50, 280 } },
    };

    for (const auto& c : cases)
    {
        FlatLevelMeter meter;
        meter.setBounds (c.requested);
        EXPECT_EQ (meter.getBounds(), c.expected) << c.requested.toString();
    }
}

TEST_F (EditorMeter, BarRisesFromTheBottomOrHangsFromTheTop)
{
    // Both colours are opaque, so away from grid lines and edges the pixels can be compared
    // exactly.
    const juce::Colour bar (0xff4cc96a), background (0xff1e1208);
    meter.setBarColour (bar);
    meter.setBackgroundColour (background);

    struct Case { const char* what; bool inverted; float levelDb; int y; bool barThere; };

    // Rows chosen clear of the tick rows (14, 26, 38, ... 260) and of the bar's edges.
    const Case cases[] = {
        { "normal, below range", false, -80.0f, 200, false },
        { "normal, below range", false, -80.0f, 40, false },
        { "normal, inside range", false, -30.0f, 200, true },
        { "normal, inside range", false, -30.0f, 40, false },
        { "normal, above range", false, 6.0f, 200, true },
        { "normal, above range", false, 6.0f, 16, true },
        { "normal, 0.41 pixels long", false, -59.9f, 259, false },
        { "normal, 1.23 pixels long", false, -59.7f, 259, true },
        { "inverted, below range", true, -80.0f, 40, true },
        { "inverted, below range", true, -80.0f, 258, true },
        { "inverted, inside range", true, -30.0f, 40, true },
        { "inverted, inside range", true, -30.0f, 200, false },
        { "inverted, above range", true, 6.0f, 40, false },
        { "inverted, above range", true, 6.0f, 200, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        meter.setInverted (c.inverted);
        meter.setLevel (c.levelDb);
        const auto expected = c.barThere ? bar : background;
        EXPECT_EQ (render (meter).getPixelAt (barColumn, c.y).getARGB(), expected.getARGB()) << "row " << c.y;
    }
}

TEST_F (EditorMeter, DefaultColoursAreTealOnDarkNavy)
{
    meter.setLevel (-30.0f);
    const auto image = render (meter);
    EXPECT_EQ (image.getPixelAt (barColumn, 200).getARGB(), 0xff1a9a8au);
    EXPECT_EQ (image.getPixelAt (barColumn, 100).getARGB(), 0xff0d1e2eu);
}

TEST_F (EditorMeter, TickMarksSitOnTruncatedRows)
{
    // -54 dB lies at row 235.4, -18 dB at 87.8, -15 dB at 75.5: truncated, not rounded.
    const std::set<int> tickRows { 14, 26, 38, 50, 63, 75, 87, 112, 137, 161, 186, 210, 235, 260 };
    const auto image = render (meter);

    // Stops before row 264, where the caption strip begins and would paint this column.
    for (int y = 0; y < meterHeight - 16; ++y)
    {
        const auto pixel = image.getPixelAt (tickMarkColumn, y);

        if (tickRows.count (y) != 0)
            EXPECT_EQ (pixel.getARGB(), 0xff445566u) << "row " << y;
        else
            EXPECT_EQ (pixel.getAlpha(), 0) << "row " << y;
    }
}

TEST_F (EditorMeter, GridLinesAreDrawnFaintlyOverTheBar)
{
    const juce::Colour bar (0xff1a9a8a);
    meter.setLevel (-30.0f);
    const auto image = render (meter);

    // Row 161 is the -36 dB tick, inside the bar.
    const auto gridOverBar = image.getPixelAt (barColumn, 161);
    // The tolerance of 3 over all channels allows for rounding in the blend. The line shifts the
    // bar's colour by about 32 in total, so a missing line could not pass.
    EXPECT_LE (channelDistance (gridOverBar, bar.overlaidWith (juce::Colour (0x22aabbcc))), 3);
    EXPECT_NE (gridOverBar.getARGB(), bar.getARGB());
    EXPECT_EQ (image.getPixelAt (barColumn, 162).getARGB(), bar.getARGB());
}

TEST_F (EditorMeter, ClipBoxShowsTheLatchOnlyOnNormalMetersWithClip)
{
    const juce::Rectangle<int> clipBox (24, 0, meterWidth - 24, 13);

    struct Case { const char* what; bool latch, inverted, showClip; juce::uint32 fill, text; };

    const Case cases[] = {
        { "not latched", false, false, true, 0xffb08080, 0xffeecccc },
        { "latched", true, false, true, 0xffd04040, 0xffffffff },
        { "inverted", true, true, true, 0, 0 },
        { "clip hidden", true, false, false, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new meter for each case, because a latch set by one would carry over to the next.
        FlatLevelMeter clipMeter;
        clipMeter.setSize (meterWidth, meterHeight);
        // Set before inversion and clip display, so the last two cases really hold a latch and
        // show that it is not drawn.
        clipMeter.setLevel (c.latch ? 1.0f : -1.0f);
        clipMeter.setInverted (c.inverted);
        clipMeter.setShowClip (c.showClip);
        const auto image = render (clipMeter);

        EXPECT_EQ (image.getPixelAt (24, 6).getARGB(), c.fill);
        EXPECT_EQ (image.getPixelAt (30, 13).getAlpha(), 0) << "the row between clip box and bar box";

        if (c.fill != 0)
            EXPECT_GT (textPixels (image, clipBox, juce::Colour (c.fill), juce::Colour (c.text)), 0);
        else
            EXPECT_EQ (opaquePixels (image, clipBox), 0);
    }
}

TEST_F (EditorMeter, CaptionStripCoversTheBottom16RowsWithOrWithoutALabel)
{
    const juce::Colour strip (0xff111111);

    for (const auto* text : { "", "Input" })
    {
        SCOPED_TRACE (text);
        meter.setLabel (text);
        const auto image = render (meter);

        // Left of column 24 the -60 dB label reaches down to the strip.
        EXPECT_EQ (opaquePixels (image, { 24, meterHeight - 19, meterWidth - 24, 3 }), 0);

        for (int x = 0; x < meterWidth; ++x)
            EXPECT_EQ (image.getPixelAt (x, meterHeight - 16).getARGB(), strip.getARGB()) << "column " << x;

        // The caption text stays in the middle; the strip's edges show its fill to the bottom row.
        for (const auto x : { 0, 2, meterWidth - 2, meterWidth - 1 })
            for (int y = meterHeight - 16; y < meterHeight; ++y)
                EXPECT_EQ (image.getPixelAt (x, y).getARGB(), strip.getARGB()) << x << ", " << y;

        const auto captionText = textPixels (image, { 0, meterHeight - 16, meterWidth, 16 }, strip, juce::Colours::white);
        EXPECT_EQ (captionText > 0, juce::String (text).isNotEmpty());
    }
}
