/*
 * Draws the short-term loudness of a render's input and output as two curves over time into an
 * image of fixed size. drawLoudnessPlot first fixes one Scale from both series, then paints the
 * grid and the curves through it, so that they line up, and adds the legend above them. The
 * vertical scale spans 48 LU down from a top chosen for the material; the time axis fits the
 * longer series.
 */
#include "reporting/LoudnessPlot.h"

#include "skins/TorvoFont.h"

#include <cmath>

namespace
{
constexpr int width = 1000, height = 460;
// Below the title and the legend's row, so that the legend covers no curve.
const juce::Rectangle<float> area { 64.0f, 68.0f, (float) width - 64.0f - 24.0f, (float) height - 68.0f - 44.0f };
constexpr float gridStepLu = 6.0f;
constexpr int gridLines = 8;

const auto background = juce::Colour (0xffffffff);
const auto gridColour = juce::Colour (0xffdde1e6);
const auto textColour = juce::Colour (0xff3c4350);
const auto inputColour = juce::Colour (0xff8a99ad);
const auto outputColour = juce::Colour (0xffe8681c);

// The top of the scale: the loudest short-term value rounded up to the grid, at most 0 LUFS.
float scaleTop (const Loudness& a, const Loudness& b)
{
    auto loudest = -HUGE_VALF;
    for (const auto* series : { &a.shortTermLufs, &b.shortTermLufs })
        for (auto v : *series)
            if (std::isfinite (v))
                loudest = std::max (loudest, v);

    // With empty series or silence throughout, the scale runs from 0 down to -48.
    if (! std::isfinite (loudest))
        return 0.0f;
    // A loudest value of -14.2 gives ceil (-2.37) = -2 and a top of -12; one of 1.5 would give 6
    // and is held at 0.
    return std::min (0.0f, gridStepLu * std::ceil (loudest / gridStepLu));
}

// A time grid of at most about ten lines, on round numbers of seconds.
double timeStep (double seconds)
{
    // The first step that fits is the finest: 95 s makes 19 intervals of 5 s but 9.5 of 10 s, so
    // 10 is taken. Past 18000 s (five hours) the lines are an hour apart, however many that makes.
    for (auto step : { 1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0, 1800.0 })
        if (seconds / step <= 10.0)
            return step;
    return 3600.0;
}

struct Scale
{
    float top, bottom;
    double seconds;

    // Needs seconds above 0; drawLoudnessPlot keeps it at 1 or more.
    float x (double t) const { return area.getX() + area.getWidth() * (float) (t / seconds); }
    float y (float lufs) const
    {
        // Silence (-inf) and anything below the grid sit on the bottom line.
        const auto v = std::isfinite (lufs) ? juce::jlimit (bottom, top, lufs) : bottom;
        // Pixels count downwards, so the top of the scale lands on the area's upper edge. On a
        // scale from -12 to -60, a value of -36 lies at 68 + 348 * 24 / 48 = 242.
        return area.getY() + area.getHeight() * (top - v) / (top - bottom);
    }
};

void drawGrid (juce::Graphics& g, const Scale& s)
{
    g.setFont (regularFont (12.0f));

    for (int i = 0; i <= gridLines; ++i)
    {
        const auto lufs = s.top - gridStepLu * (float) i;
        const auto y = s.y (lufs);
        g.setColour (gridColour);
        g.drawHorizontalLine (juce::roundToInt (y), area.getX(), area.getRight());
        g.setColour (textColour);
        g.drawText (juce::String (juce::roundToInt (lufs)), juce::Rectangle<float> (0.0f, y - 8.0f, area.getX() - 8.0f, 16.0f),
                    juce::Justification::centredRight, false);
    }

    const auto step = timeStep (s.seconds);
    // The small margin keeps the last line when the length, a product of hops and hopSeconds,
    // comes out a hair under a round number.
    for (double t = 0.0; t <= s.seconds + 1e-9; t += step)
    {
        const auto x = s.x (t);
        g.setColour (gridColour);
        g.drawVerticalLine (juce::roundToInt (x), area.getY(), area.getBottom());
        g.setColour (textColour);
        g.drawText (juce::String (juce::roundToInt (t)), juce::Rectangle<float> (x - 30.0f, area.getBottom() + 4.0f, 60.0f, 16.0f),
                    juce::Justification::centred, false);
    }

    g.drawText ("time (s)", juce::Rectangle<float> (area.getX(), (float) height - 20.0f, area.getWidth(), 16.0f),
                juce::Justification::centred, false);
    g.setFont (regularFont (15.0f));
    g.drawText ("Short-term loudness (LUFS, 3 s window)", juce::Rectangle<float> (area.getX(), 14.0f, area.getWidth(), 20.0f),
                juce::Justification::centredLeft, false);
}

void drawSeries (juce::Graphics& g, const Scale& s, const Loudness& loudness, double hopSeconds, juce::Colour colour)
{
    // An empty series leaves the path empty and draws nothing.
    juce::Path path;
    for (size_t i = 0; i < loudness.shortTermLufs.size(); ++i)
    {
        // Each value describes the window that ends at its hop.
        const juce::Point<float> p (s.x ((double) (i + 1) * hopSeconds), s.y (loudness.shortTermLufs[i]));
        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }

    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::String legendText (const char* name, const Loudness& l)
{
    const auto number = [] (double v) { return std::isfinite (v) ? juce::String (v, 1) : juce::String ("-inf"); };
    return juce::String (name) + ": " + number (l.integratedLufs) + " LUFS, range " + number (l.rangeLu) + " LU";
}

// One row between the title and the plot.
void drawLegend (juce::Graphics& g, const Loudness& input, const Loudness& output)
{
    g.setFont (regularFont (13.0f));
    const std::pair<juce::String, juce::Colour> entries[] { { legendText ("Input", input), inputColour },
                                                            { legendText ("Output", output), outputColour } };
    auto x = area.getX();
    const auto y = area.getY() - 28.0f;
    for (const auto& [text, colour] : entries)
    {
        g.setColour (colour);
        g.fillRect (x, y + 7.0f, 24.0f, 3.0f);
        g.setColour (textColour);
        g.drawText (text, juce::Rectangle<float> (x + 32.0f, y, 260.0f, 18.0f), juce::Justification::centredLeft, false);
        // Each entry has 300 pixels: a 24 pixel swatch, the text from 32 to 292, then a small gap
        // before the next.
        x += 300.0f;
    }
}
} // namespace

juce::Image drawLoudnessPlot (const Loudness& input, const Loudness& output, double hopSeconds)
{
    const auto hops = std::max (input.shortTermLufs.size(), output.shortTermLufs.size());
    const auto top = scaleTop (input, output);
    // At least 1 s, so that x() does not divide by zero when both series are empty.
    const Scale scale { top, top - gridStepLu * (float) gridLines, std::max (1.0, (double) hops * hopSeconds) };

    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);
    drawGrid (g, scale);
    drawSeries (g, scale, input, hopSeconds, inputColour);
    // After the input, so that the output's curve stays visible where the two coincide.
    drawSeries (g, scale, output, hopSeconds, outputColour);
    drawLegend (g, input, output);
    return image;
}
