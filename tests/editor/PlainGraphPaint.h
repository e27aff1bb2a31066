/*
 * Turns five level histories into one picture of the graph through a juce::Graphics, keeping no
 * state between calls. paint lays down the background and the dB grid, then hands each history to
 * drawThreshold or drawTrace, and finishes with the legend. Both take their heights from yForDb,
 * so a level lands at the same y as a grid line of equal value wherever the -60 to 0 scale is
 * used. Later layers cover earlier ones, so the order of the calls is part of the picture.
 */
#pragma once

#include "skins/TorvoFont.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The editor's own picture drawn the plain way, everything afresh on every paint: the
// reference that the editor's cached and prebuilt drawing must match: pixel for pixel
// but on the traces, which the editor draws by its own pixels.
namespace plain_graph_paint
{
constexpr float left = 56.0f, top = 320.0f, width = 688.0f, height = 240.0f;
constexpr float right = left + width, bottom = top + height;

// Levels beyond the scale are held at its edges. On -60 to 0, -20 dB gives 1 - 40/60 = 1/3 of the
// height, so y = 320 + 80 = 400. The two ends must differ, as their distance is the divisor.
inline float yForDb (float value, float bottomDb, float topDb)
{
    return top + juce::jlimit (0.0f, 1.0f, 1.0f - (value - bottomDb) / (topDb - bottomDb)) * height;
}

// The spacing is fixed for 240 entries, whatever the history's size: entry 0 sits at x 56 and
// entry 239 at 744, so a shorter history stops before the right edge.
inline float xForEntry (size_t index)
{
    return left + (float) index / 239.0f * width;
}

inline void drawThreshold (juce::Graphics& g, const std::vector<float>& history, juce::Colour colour, float alpha, float thickness)
{
    if (history.empty())
        return;

    // Only the newest entry counts: the line is level across the graph and shows no past
    // thresholds.
    const auto y = yForDb (history.back(), -60.0f, 0.0f);
    for (auto x = left; x < right; x += 10.0f)
    {
        g.setColour (colour.withAlpha (alpha));
        g.drawLine (x, y, juce::jmin (x + 6.0f, right), y, thickness);
    }
}

inline void drawTrace (juce::Graphics& g, const std::vector<float>& history, juce::Colour colour, float bottomDb, float topDb)
{
    if (history.empty())
        return;

    juce::Path trace;
    trace.startNewSubPath (xForEntry (0), yForDb (history[0], bottomDb, topDb));
    for (size_t i = 1; i < history.size(); ++i)
        trace.lineTo (xForEntry (i), yForDb (history[i], bottomDb, topDb));

    // Copied before the closing edges are added, so that the stroke follows the levels alone and
    // not the sides and bottom of the filled area.
    auto area = trace;
    area.lineTo (xForEntry (history.size() - 1), bottom);
    area.lineTo (xForEntry (0), bottom);
    area.closeSubPath();

    g.setColour (colour.withAlpha (0.07f));
    g.fillPath (area);
    g.setColour (colour.withAlpha (0.85f));
    g.strokePath (trace, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

inline void drawLegend (juce::Graphics& g)
{
    struct Entry { const char* text; juce::Colour colour; bool dashed; };
    const Entry entries[] = {
        { "Input", juce::Colour (0xff4cc96a), false },
        { "Output", juce::Colour (0xffd4c84a), false },
        { "Gain", juce::Colour (0xffe05a5a), false },
        { "Gain Thr.", juce::Colour (0xffe8e8e8), true },
        { "Comp Thr.", juce::Colour (0xffe8a84a), true },
    };

    g.setFont (regularFont (10.0f));
    const auto x0 = right - 78.0f;
    auto row = top + 8.0f;
    for (const auto& entry : entries)
    {
        const auto y = row + 4.0f;
        if (entry.dashed)
        {
            for (const auto dashStart : { 0.0f, 7.0f })
            {
                g.setColour (entry.colour.withAlpha (0.75f));
                g.drawLine (x0 + dashStart, y, x0 + dashStart + 5.0f, y, 1.5f);
            }
        }
        else
        {
            g.setColour (entry.colour.withAlpha (0.85f));
            g.drawLine (x0, y, x0 + 14.0f, y, 2.0f);
        }

        g.setColour (juce::Colour (0xff8090a0));
        g.drawText (entry.text, juce::Rectangle<float> ((float) (int) x0 + 18.0f, (float) (int) row - 1.0f, 56.0f, 12.0f),
                    juce::Justification::centredLeft, false);
        row += 15.0f;
    }
}

// The five buffers: input, output, leveller, leveller threshold, compressor threshold.
inline void paint (juce::Graphics& g, const std::vector<float>* const (&histories)[5])
{
    g.fillAll (juce::Colours::black);
    g.setColour (juce::Colour (0xff0d1117));
    g.fillRoundedRectangle (juce::Rectangle<float> (left, top, width, height), 6.0f);

    g.setFont (regularFont (9.0f));
    for (int d = -60; d <= 0; d += 10)
    {
        // Rounded so that float error cannot push a line off its whole pixel: -50 dB gives 320 +
        // 200 = 520.
        const auto y = juce::roundToInt (top + (1.0f - (float) (d + 60) / 60.0f) * height);
        g.setColour (juce::Colour (0xff1e2a3a));
        g.fillRect (juce::Rectangle<float> (left, (float) y, width, 1.0f));
        g.setColour (juce::Colour (0xff4a5a6a));
        g.drawText (juce::String (d) + " dB", juce::Rectangle<float> (20.0f, (float) y - 6.0f, 34.0f, 12.0f),
                    juce::Justification::centredRight, false);
    }

    // Thresholds go first, so the traces cross over them.
    drawThreshold (g, *histories[4], juce::Colour (0xffe8a84a), 0.75f, 1.5f);
    drawThreshold (g, *histories[3], juce::Colour (0xffe8e8e8), 0.55f, 1.0f);
    drawTrace (g, *histories[0], juce::Colour (0xff4cc96a), -60.0f, 0.0f);
    drawTrace (g, *histories[1], juce::Colour (0xffd4c84a), -60.0f, 0.0f);
    // The gain has its own scale, which the grid's labels do not describe: 6 dB lies at y 480, and
    // 0 dB or less on the bottom edge.
    drawTrace (g, *histories[2], juce::Colour (0xffe05a5a), 0.0f, 18.0f);
    drawLegend (g);
}
} // namespace plain_graph_paint
