// The editor repaints only what a timer tick changed. Painting just those areas onto
// the picture of the tick before, as a window does, must give the same pixels as
// painting the whole editor afresh, and the editor's own picture must be the one the
// plain paint, rebuilding everything every time, gives: the same pixels but on the
// traces, which the editor draws by its own pixels, and there nearly the same.
#include "EditorInspector.h"
#include "PlainGraphPaint.h"
#include "support/ProcessorHelpers.h"
#include "support/RealtimeWatch.h"
#include "support/RepaintRecorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>

namespace
{
// Empty if the images are equal, else how many pixels differ and the first of them.
juce::String difference (const juce::Image& actual, const juce::Image& expected)
{
    const juce::Image::BitmapData a (actual, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (expected, juce::Image::BitmapData::readOnly);

    auto count = 0;
    juce::Point<int> first;
    for (int y = 0; y < a.height; ++y)
        if (std::memcmp (a.getLinePointer (y), b.getLinePointer (y), (size_t) (a.width * a.pixelStride)) != 0)
            for (int x = 0; x < a.width; ++x)
                if (a.getPixelColour (x, y) != b.getPixelColour (x, y) && count++ == 0)
                    first = { x, y };

    if (count == 0)
        return {};
    return juce::String (count) + " pixels differ, the first at " + first.toString()
         + ": " + a.getPixelColour (first.x, first.y).toDisplayString (true)
         + " instead of " + b.getPixelColour (first.x, first.y).toDisplayString (true);
}

// How far the editor's picture is from the plain paint's. Away from the traces (more
// than a pixel from anything the plain paint's traces touch) no pixel may differ; on
// them, the mean difference of each colour channel over the graph and the largest.
struct TraceDifference
{
    juce::String awayFromTheTraces;
    double meanLevels = 0.0;
    int largestLevels = 0;
};

TraceDifference traceDifference (const juce::Image& actual, const juce::Image& expected,
                                 const juce::Image& expectedWithoutTraces, juce::Rectangle<int> graph)
{
    const juce::Image::BitmapData a (actual, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (expected, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData plain (expectedWithoutTraces, juce::Image::BitmapData::readOnly);

    const auto nearTraces = [&] (int x, int y)
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (juce::isPositiveAndBelow (x + dx, b.width) && juce::isPositiveAndBelow (y + dy, b.height)
                    && b.getPixelColour (x + dx, y + dy) != plain.getPixelColour (x + dx, y + dy))
                    return true;
        return false;
    };

    TraceDifference result;
    auto away = 0;
    juce::Point<int> first;
    double sums[3] {};

    for (int y = 0; y < a.height; ++y)
    {
        for (int x = 0; x < a.width; ++x)
        {
            const auto p = a.getPixelColour (x, y), q = b.getPixelColour (x, y);
            if (p == q)
                continue;

            if (! nearTraces (x, y) && away++ == 0)
                first = { x, y };

            const int differences[] { std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                      std::abs (p.getBlue() - q.getBlue()) };
            for (int c = 0; c < 3; ++c)
            {
                sums[c] += differences[c];
                result.largestLevels = juce::jmax (result.largestLevels, differences[c]);
            }
        }
    }

    if (away > 0)
        result.awayFromTheTraces = juce::String (away) + " pixels differ away from the traces, the first at " + first.toString();
    for (const auto sum : sums)
        result.meanLevels = juce::jmax (result.meanLevels, sum / (double) (graph.getWidth() * graph.getHeight()));
    return result;
}

// A window's picture of the editor, kept between repaints.
class Screen
{
public:
    Screen (juce::Component& c, float s)
        : component (c), scale (s),
          pixels (juce::Image::ARGB, juce::roundToInt ((float) c.getWidth() * s), juce::roundToInt ((float) c.getHeight() * s), true)
    {
        // Whatever no repaint reaches stays magenta.
        pixels.clear (pixels.getBounds(), juce::Colours::magenta);
    }

    // Paints the areas, scaled to device pixels, over what is there; clipped to them.
    void repaint (const juce::RectangleList<int>& areas)
    {
        juce::RectangleList<int> device;
        for (const auto& area : areas)
            device.add ((area.toFloat() * scale).getSmallestIntegerContainer());

        juce::LowLevelGraphicsSoftwareRenderer context (pixels, {}, device);
        context.addTransform (juce::AffineTransform::scale (scale));
        juce::Graphics g (context);
        component.paintEntireComponent (g, true);
    }

    // Empty if the picture equals a fresh paint of the whole editor, else where it differs.
    juce::String differenceFromFullPaint() const
    {
        return difference (pixels, component.createComponentSnapshot (component.getLocalBounds(), true, scale));
    }

private:
    juce::Component& component;
    float scale;
    juce::Image pixels;
};

std::string describe (const juce::RectangleList<int>& areas)
{
    juce::StringArray texts;
    for (const auto& area : areas)
        texts.add (area.toString());
    return texts.joinIntoString ("; ").toStdString();
}

struct RepaintFixture : ::testing::Test
{
    TorvoAudioProcessor processor;
    std::unique_ptr<TorvoAudioProcessorEditor> editor { static_cast<TorvoAudioProcessorEditor*> (processor.createEditor()) };
    RepaintRecorder* recorder = nullptr;

    RepaintFixture()
    {
        // The timer is driven by hand; repaints only arrive at a visible component.
        editor->stopTimer();
        editor->setVisible (true);
        recorder = new RepaintRecorder (*editor);
        editor->setCachedComponentImage (recorder);
    }

    void publish (float in, float boost, float reduction, float out)
    {
        processor.meterInput = in;
        processor.meterLeveller = boost;
        processor.meterCompressor = reduction;
        processor.meterOutput = out;
    }

    juce::RectangleList<int> tick()
    {
        recorder->areas.clear();
        editor->timerCallback();
        return recorder->areas;
    }

    void releaseMouseOnInputClipBox()
    {
        auto& meter = EditorInspector::meter (*editor, 0);
        const juce::Point<float> position (30.0f, 6.0f);
        const auto now = juce::Time::getCurrentTime();
        meter.mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {},
                                         juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                         juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                         juce::MouseInputSource::defaultTiltY, &meter, &meter, now, position, now, 1, false));
    }
};
}

struct RepaintAtScale : RepaintFixture, ::testing::WithParamInterface<float> {};

TEST_P (RepaintAtScale, RepaintingWhatTicksChangedGivesTheFullPicture)
{
    Screen screen (*editor, GetParam());
    screen.repaint (editor->getLocalBounds());
    ASSERT_EQ (screen.differenceFromFullPaint(), "");

    juce::Random random (7);
    const auto level = [&random] (float low, float high) { return low + (high - low) * random.nextFloat(); };

    // 520 ticks fill the history and scroll it; levels run past both ends of every
    // scale, the clip boxes latch and one is cleared, the thresholds move, and a quiet
    // stretch repeats the same values. Then low levels, until the loud ones have scrolled
    // out and the traces keep to the lower part of the graph, and one loud entry.
    for (int t = 0; t < 1100; ++t)
    {
        if (t < 505)
            publish (level (-70.0f, 4.0f), level (-2.0f, 20.0f), level (-20.0f, 1.0f), level (-70.0f, t < 200 ? -1.0f : 3.0f));
        else if (t >= 520)
            // The history takes every second tick: the loud entry is held for two.
            publish (level (-55.0f, -40.0f), level (0.0f, 3.0f), level (-2.0f, 0.0f),
                     t == 1080 || t == 1081 ? -6.0f : level (-50.0f, -35.0f));

        if (t % 45 == 0)
        {
            setPlain (processor, "COMP_THRESHOLD", level (-60.0f, 0.0f));
            setPlain (processor, "LOW_THRESHOLD", level (-70.0f, -10.0f));
        }

        editor->timerCallback();
        if (t == 150)
            releaseMouseOnInputClipBox();

        // Also what the controls ask for when their parameters move.
        screen.repaint (recorder->areas);
        recorder->areas.clear();

        // Every tick once the history is full and scrolls, and once it keeps low; a sample
        // between.
        if (t % 25 == 0 || (t >= 478 && t < 540) || t >= 1000)
        {
            ASSERT_EQ (screen.differenceFromFullPaint(), "") << "after tick " << t;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (HiDpi, RepaintAtScale, ::testing::Values (1.0f, 2.0f));

struct PaintAtScale : RepaintFixture, ::testing::WithParamInterface<float> {};

TEST_P (PaintAtScale, EditorPaintsThePlainPictureWithTracesOfItsOwn)
{
    const auto scale = GetParam();
    const auto render = [&] (const std::function<void (juce::Graphics&)>& paint)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt (800.0f * scale), juce::roundToInt (600.0f * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        paint (g);
        return image;
    };
    const std::vector<float>* const histories[5] { &EditorInspector::history (*editor, 0), &EditorInspector::history (*editor, 1),
                                                   &EditorInspector::history (*editor, 2), &EditorInspector::history (*editor, 3),
                                                   &EditorInspector::history (*editor, 4) };
    const std::vector<float> none;
    const std::vector<float>* const thresholdsOnly[5] { &none, &none, &none, histories[3], histories[4] };
    const auto graph = (juce::Rectangle<float> (56.0f, 320.0f, 688.0f, 240.0f) * scale).getSmallestIntegerContainer();

    juce::Random random (11);
    const auto level = [&random] (float low, float high) { return low + (high - low) * random.nextFloat(); };
    TraceDifference worst;

    // From no entries, through a filling history, to one that scrolls; levels beyond
    // every scale and thresholds that move. Then low levels, which leave the upper part
    // of the graph to the entries still scrolling out and then to nothing, and one loud
    // entry: the picture is drawn again only below the traces, after one tick or several.
    for (int t = 0; t < 1100; ++t)
    {
        if (t < 540)
            publish (level (-70.0f, 4.0f), level (-2.0f, 20.0f), level (-20.0f, 1.0f), level (-70.0f, 3.0f));
        else
            publish (level (-55.0f, -40.0f), level (0.0f, 3.0f), level (-2.0f, 0.0f),
                     t == 1080 || t == 1081 ? -6.0f : level (-50.0f, -35.0f));
        if (t % 45 == 0)
        {
            setPlain (processor, "COMP_THRESHOLD", level (-60.0f, 0.0f));
            setPlain (processor, "LOW_THRESHOLD", level (-70.0f, -10.0f));
        }
        if (t > 0)
            editor->timerCallback();

        // A lone entry shows no trace.
        if (t % 20 == 0 || t == 2 || (t >= 530 && t < 540) || (t >= 1000 && t % 3 != 1))
        {
            const auto d = traceDifference (render ([&] (juce::Graphics& g) { editor->paint (g); }),
                                            render ([&] (juce::Graphics& g) { plain_graph_paint::paint (g, histories); }),
                                            render ([&] (juce::Graphics& g) { plain_graph_paint::paint (g, thresholdsOnly); }),
                                            graph);
            ASSERT_EQ (d.awayFromTheTraces, "") << "after tick " << t;
            ASSERT_LE (d.meanLevels, 1.0) << "after tick " << t;
            ASSERT_LE (d.largestLevels, 48) << "after tick " << t;
            worst.meanLevels = juce::jmax (worst.meanLevels, d.meanLevels);
            worst.largestLevels = juce::jmax (worst.largestLevels, d.largestLevels);
        }
    }

    std::cout << "traces at scale " << scale << ": mean difference at most " << worst.meanLevels
              << " levels per channel over the graph, largest " << worst.largestLevels << " levels\n";
}

// HiDPI hosts also scale by fractions.
INSTANTIATE_TEST_SUITE_P (HiDpi, PaintAtScale, ::testing::Values (1.0f, 4.0f / 3.0f, 1.5f, 2.0f));

TEST_F (RepaintFixture, TicksRepaintOnlyTheMetersAndTheGraphThatChanged)
{
    const auto meterBarBox = [this] (int which)
    {
        const auto& meter = EditorInspector::meter (*editor, which);
        return juce::Rectangle<int> (meter.getX() + 24, meter.getY() + 14, 26, 246);
    };
    const juce::Rectangle<int> graph (54, 318, 692, 244);
    // Below the highest trace, the input at -20 dB (y 400), and its stroke's reach.
    const juce::Rectangle<int> belowTheTraces (54, 398, 692, 164);

    // Quiet: the same values until the history is full of them, shown once.
    publish (-20.0f, 6.0f, -3.0f, -24.0f);
    for (int t = 0; t < 500; ++t)
        tick();
    juce::Image shown (juce::Image::ARGB, 800, 600, true);
    juce::Graphics g (shown);
    editor->paintEntireComponent (g, true);

    EXPECT_EQ (describe (tick()), "");
    EXPECT_EQ (describe (tick()), "") << "an entry of the same values scrolls nothing visible";

    publish (-21.0f, 6.0f, -3.0f, -24.0f);
    EXPECT_EQ (describe (tick()), describe (meterBarBox (0)));

    auto expected = juce::RectangleList<int> (meterBarBox (2));
    expected.add (belowTheTraces);
    publish (-21.0f, 6.0f, -4.0f, -24.0f);
    EXPECT_EQ (describe (tick()), describe (expected));

    // Above the top: a full bar and a latched clip box.
    publish (-21.0f, 6.0f, -4.0f, 2.0f);
    expected = juce::RectangleList<int> (meterBarBox (3));
    expected.add ({ 764, 20, 26, 13 });
    EXPECT_EQ (describe (tick()), describe (expected));
    publish (-21.0f, 6.0f, -4.0f, 5.0f);
    EXPECT_EQ (describe (tick()), describe (graph)) << "the bar is full already; the history takes the new value";
    EXPECT_EQ (describe (tick()), "");
}

TEST_F (RepaintFixture, TimerTicksAllocateNothing)
{
    if (! RealtimeWatch::available())
        GTEST_SKIP() << "the sanitizer runtime owns malloc; the main build runs this test";

    // Not shown, so that the recorder's own list does not count.
    editor->setCachedComponentImage (nullptr);
    juce::Random random (3);

    // From the first tick, through a filling history, to one that scrolls.
    for (int t = 0; t < 560; ++t)
    {
        publish (-70.0f + 74.0f * random.nextFloat(), 20.0f * random.nextFloat(), -20.0f * random.nextFloat(), -3.0f);
        RealtimeWatch watch;
        editor->timerCallback();
        ASSERT_EQ (watch.allocations(), 0u) << "tick " << t;
    }
}
