#include "editor/HistoryGraph.h"

#include "editor/TraceKernels.h"
#include "editor/WideRgbImage.h"
#include "skins/TorvoFont.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace
{
// The graph panel in editor coordinates: -60 dB at the bottom, 0 dB at the top.
constexpr float left = 56.0f, top = 320.0f, width = 688.0f, height = 240.0f;
constexpr float right = left + width, bottom = top + height;
constexpr int editorWidth = 800, editorHeight = 600;
constexpr int dashesPerLine = 69;
constexpr float traceThickness = 1.5f;
// How far above its highest point a trace's stroke reaches, in editor pixels: its half
// width and a pixel of anti-aliasing at any scale.
constexpr float strokeReach = traceThickness * 0.5f + 1.0f;

const juce::Colour legendTextColour { 0xff8090a0 };

float yForDb (float value, float bottomDb, float topDb)
{
    return top + juce::jlimit (0.0f, 1.0f, 1.0f - (value - bottomDb) / (topDb - bottomDb)) * height;
}

// Entry i of 240 lies at i / 239 of the width, so a full buffer reaches the right edge.
float xForEntry (size_t index)
{
    return left + (float) index / 239.0f * width;
}

void drawGrid (juce::Graphics& g)
{
    g.setFont (regularFont (9.0f));

    for (int d = -60; d <= 0; d += 10)
    {
        const auto y = juce::roundToInt (top + (1.0f - (float) (d + 60) / 60.0f) * height);
        g.setColour (juce::Colour (0xff1e2a3a));
        g.fillRect (juce::Rectangle<float> (left, (float) y, width, 1.0f));
        g.setColour (juce::Colour (0xff4a5a6a));
        g.drawText (juce::String (d) + " dB", juce::Rectangle<float> (20.0f, (float) y - 6.0f, 34.0f, 12.0f),
                    juce::Justification::centredRight, false);
    }
}

juce::Path lineSegment (float x1, float x2, float y, float thickness)
{
    juce::Path segment;
    segment.addLineSegment ({ x1, y, x2, y }, thickness);
    return segment;
}
}

HistoryGraph::HistoryGraph()
    : traces { { juce::Colour (0xff4cc96a), -60.0f, 0.0f },
               { juce::Colour (0xffd4c84a), -60.0f, 0.0f },
               { juce::Colour (0xffe05a5a), 0.0f, 18.0f } },
      thresholds { { juce::Colour (0xffe8a84a).withAlpha (0.75f), 1.5f },
                   { juce::Colour (0xffe8e8e8).withAlpha (0.55f), 1.0f },
                   { juce::Colour (0xff6aa0e0).withAlpha (0.7f), 1.0f, "Floor" } }
{
    // Room for full buffers, so that no entry makes anything grow.
    for (auto& trace : traces)
        trace.ys.reserve (maxEntries);
    devicePoints.reserve (maxEntries);
    for (auto& threshold : thresholds)
        threshold.dashes.preallocateSpace (13 * dashesPerLine);

    struct Entry { const char* text; juce::Colour colour; bool dashed; };
    const Entry entries[] = {
        { "Input", juce::Colour (0xff4cc96a), false },
        { "Output", juce::Colour (0xffd4c84a), false },
        { "Gain", juce::Colour (0xffe05a5a), false },
        { "Gain Thr.", juce::Colour (0xffe8e8e8), true },
        { "Comp Thr.", juce::Colour (0xffe8a84a), true },
    };

    const auto font = regularFont (10.0f);
    const auto x0 = right - 78.0f;
    auto row = top + 8.0f;

    for (size_t i = 0; i < std::size (entries); ++i)
    {
        auto& entry = legend[i];
        const auto y = row + 4.0f;

        if (entries[i].dashed)
        {
            entry.colour = entries[i].colour.withAlpha (0.75f);
            for (const auto dashStart : { 0.0f, 7.0f })
                entry.lines.push_back (lineSegment (x0 + dashStart, x0 + dashStart + 5.0f, y, 1.5f));
        }
        else
        {
            entry.colour = entries[i].colour.withAlpha (0.85f);
            entry.lines.push_back (lineSegment (x0, x0 + 14.0f, y, 2.0f));
        }

        const juce::Rectangle<float> textArea ((float) (int) x0 + 18.0f, (float) (int) row - 1.0f, 56.0f, 12.0f);
        entry.text.addCurtailedLineOfText (font, entries[i].text, 0.0f, 0.0f, textArea.getWidth(), false);
        entry.text.justifyGlyphs (0, entry.text.getNumGlyphs(), textArea.getX(), textArea.getY(),
                                  textArea.getWidth(), textArea.getHeight(), juce::Justification::centredLeft);
        row += 15.0f;
    }
}

juce::Rectangle<int> HistoryGraph::changingArea()
{
    // The panel, widened by the half thickness of the strokes that run along its edges
    // and by a pixel of anti-aliasing.
    return juce::Rectangle<float> (left, top, width, height).expanded (2.0f).getSmallestIntegerContainer();
}

bool HistoryGraph::update (const std::vector<float>& input, const std::vector<float>& output,
                           const std::vector<float>& leveller, const std::vector<float>& lowThreshold,
                           const std::vector<float>& compThreshold, const std::vector<float>& floor)
{
    auto thresholdsMoved = update (thresholds[0], compThreshold);
    thresholdsMoved = update (thresholds[1], lowThreshold) || thresholdsMoved;
    thresholdsMoved = update (thresholds[2], floor) || thresholdsMoved;
    auto changed = update (traces[0], input) || thresholdsMoved;
    changed = update (traces[1], output) || changed;
    changed = update (traces[2], leveller) || changed;

    graphShowsThresholds = graphShowsThresholds && ! thresholdsMoved;
    pictureShowsHistory = pictureShowsHistory && ! changed;
    return changed;
}

juce::Rectangle<int> HistoryGraph::changedArea() const
{
    const auto area = changingArea();
    return area.withTop (juce::jlimit (area.getY(), area.getBottom(), (int) std::floor (redrawTop())));
}

float HistoryGraph::tracesTop() const
{
    auto highest = bottom;
    for (const auto& trace : traces)
        // A lone point draws nothing.
        if (trace.ys.size() > 1)
            highest = juce::jmin (highest, *std::min_element (trace.ys.begin(), trace.ys.end()));
    return highest - strokeReach;
}

float HistoryGraph::redrawTop() const
{
    return graphShowsThresholds ? juce::jmin (drawnTop, tracesTop()) : (float) changingArea().getY();
}

bool HistoryGraph::update (Trace& trace, const std::vector<float>& history)
{
    // Values off the scale run along its edge.
    auto changed = trace.ys.size() != history.size();
    trace.ys.resize (history.size());

    for (size_t i = 0; i < history.size(); ++i)
    {
        const auto y = yForDb (history[i], trace.bottomDb, trace.topDb);
        changed = changed || y != trace.ys[i];
        trace.ys[i] = y;
    }

    return changed;
}

float HistoryGraph::yForLevel (float db)
{
    return yForDb (db, -60.0f, 0.0f);
}

float HistoryGraph::levelChangeForMove (float pixelsDown)
{
    return -pixelsDown * 60.0f / height;
}

bool HistoryGraph::update (Threshold& threshold, const std::vector<float>& history)
{
    // Only the newest entry is drawn: the parameter's current value. A level of -inf is
    // no line at all.
    const auto shown = ! history.empty() && std::isfinite (history.back());
    const auto level = shown ? history.back() : 0.0f;
    const auto y = yForDb (level, -60.0f, 0.0f);

    if (shown == threshold.shown && level == threshold.level)
        return false;

    threshold.shown = shown;
    threshold.level = level;
    threshold.y = y;
    // A named line says its level: below the graph's -60 dB it runs along the bottom.
    if (threshold.name.isNotEmpty())
        threshold.label = threshold.name + " " + juce::String (level, 1) + " dB";

    // Dashes 6 pixels long with 4-pixel gaps, all in one shape: they touch no common pixel.
    threshold.dashes.clear();
    for (auto x = left; x < right; x += 10.0f)
        threshold.dashes.addLineSegment ({ x, y, juce::jmin (x + 6.0f, right), y }, threshold.thickness);

    return true;
}

void HistoryGraph::paint (juce::Graphics& g)
{
    // Made at the pixel scale of the screen it is shown on, and made again when that changes.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (scale != pictureScale)
        makePicture (scale);

    if (! pictureShowsHistory && g.clipRegionIntersects (changingArea()))
        drawHistory();

    g.setOpacity (1.0f);
    g.drawImageTransformed (picture, juce::AffineTransform::scale (1.0f / scale));
}

void HistoryGraph::makePicture (float scale)
{
    picture = makeWideRgbImage (juce::roundToInt ((float) editorWidth * scale), juce::roundToInt ((float) editorHeight * scale));
    {
        juce::Graphics g (picture);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.fillAll (juce::Colours::black);
        g.setColour (juce::Colour (0xff0d1117));
        g.fillRoundedRectangle (juce::Rectangle<float> (left, top, width, height), 6.0f);
        drawGrid (g);
    }

    graphArea = (changingArea().toFloat() * scale).getSmallestIntegerContainer();
    emptyGraph = makeWideRgbImage (graphArea.getWidth(), graphArea.getHeight());
    graphWithThresholds = makeWideRgbImage (graphArea.getWidth(), graphArea.getHeight());
    copyArea (emptyGraph, false);
    scratch.prepare (graphArea.getWidth(), graphArea.getHeight(), maxEntries);
    makeLegend (scale);

    pictureScale = scale;
    pictureShowsHistory = graphShowsThresholds = false;
}

void HistoryGraph::drawHistory()
{
    // Only the rows the traces reach, before or after, have changed.
    const auto area = changedArea();
    // The first row of the picture's pixels in that area, as a clip to it takes it.
    const auto firstRow = (int) std::floor ((float) area.getY() * pictureScale);

    // The thresholds move only with their parameters: the graph with them is kept, and
    // put back under the first trace as it is drawn.
    std::optional<int> restoreFrom;
    if (graphShowsThresholds)
    {
        restoreFrom = juce::jmax (0, firstRow - graphArea.getY());
    }
    else
    {
        copyArea (emptyGraph, true);
        juce::Graphics g (picture);
        g.addTransform (juce::AffineTransform::scale (pictureScale));
        g.reduceClipRegion (area);

        g.setFont (regularFont (9.0f));
        for (const auto& threshold : thresholds)
        {
            if (threshold.shown)
            {
                g.setColour (threshold.colour);
                g.fillPath (threshold.dashes);
                if (threshold.label.isNotEmpty())
                    g.drawText (threshold.label, juce::Rectangle<float> (left + 6.0f, threshold.y - 12.0f, 90.0f, 10.0f),
                                juce::Justification::centredLeft, false);
            }
        }

        copyArea (graphWithThresholds, false);
        graphShowsThresholds = true;
    }

    drawTraces (restoreFrom);
    blendLegend (firstRow);

    pictureShowsHistory = true;
    drawnTop = tracesTop();
}

void HistoryGraph::makeLegend (float scale)
{
    // Where the legend lies in the picture's pixels, from even ones: JUCE rounds halves to
    // even, so it draws the legend there as it would in the picture. Blended over the
    // picture, a pixel that one shape covers comes out as if drawn there.
    juce::Rectangle<float> bounds;
    for (const auto& entry : legend)
    {
        for (const auto& line : entry.lines)
            bounds = bounds.getUnion (line.getBounds());
        bounds = bounds.getUnion (entry.text.getBoundingBox (0, -1, true));
    }

    const auto area = (bounds.expanded (2.0f) * scale).getSmallestIntegerContainer();
    legendArea = area.withLeft (area.getX() & ~1).withTop (area.getY() & ~1);
    legendImage = juce::Image (juce::Image::ARGB, legendArea.getWidth(), legendArea.getHeight(), true);

    juce::Graphics g (legendImage);
    g.addTransform (juce::AffineTransform::scale (scale).translated ((float) -legendArea.getX(), (float) -legendArea.getY()));
    for (const auto& entry : legend)
    {
        g.setColour (entry.colour);
        for (const auto& line : entry.lines)
            g.fillPath (line);

        g.setColour (legendTextColour);
        entry.text.draw (g);
    }
}

void HistoryGraph::blendLegend (int firstRow)
{
    const auto top = juce::jmax (firstRow, legendArea.getY());
    juce::Image::BitmapData inPicture (picture, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData legendPixels (legendImage, juce::Image::BitmapData::readOnly);

    for (auto row = top; row < legendArea.getBottom(); ++row)
        blendPixels (reinterpret_cast<std::uint32_t*> (inPicture.getPixelPointer (legendArea.getX(), row)),
                     reinterpret_cast<const std::uint32_t*> (legendPixels.getLinePointer (row - legendArea.getY())),
                     legendArea.getWidth());
}

void HistoryGraph::copyArea (juce::Image& graph, bool intoPicture)
{
    juce::Image::BitmapData inPicture (picture, graphArea.getX(), graphArea.getY(), graphArea.getWidth(), graphArea.getHeight(),
                                       juce::Image::BitmapData::readWrite);
    juce::Image::BitmapData kept (graph, juce::Image::BitmapData::readWrite);

    if (intoPicture)
        copyWidePixels (kept, inPicture);
    else
        copyWidePixels (inPicture, kept);
}

void HistoryGraph::drawTraces (std::optional<int> restoreFrom)
{
    juce::Image::BitmapData pixels (picture, graphArea.getX(), graphArea.getY(), graphArea.getWidth(), graphArea.getHeight(),
                                    juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData kept (graphWithThresholds, juce::Image::BitmapData::readOnly);
    const trace_pixels::Background background { kept, restoreFrom.value_or (0) };
    const auto origin = graphArea.getPosition().toFloat();

    for (const auto& trace : traces)
    {
        devicePoints.clear();
        for (size_t i = 0; i < trace.ys.size(); ++i)
            devicePoints.push_back (juce::Point<float> (xForEntry (i), trace.ys[i]) * pictureScale - origin);

        // The first trace's area puts the background back on its way.
        trace_pixels::fillAreaUnder (pixels, devicePoints, bottom * pictureScale - origin.y, trace.colour.withAlpha (0.07f), scratch,
                                     restoreFrom.has_value() && &trace == traces ? &background : nullptr);
        trace_pixels::strokeLine (pixels, devicePoints, traceThickness * pictureScale, trace.colour.withAlpha (0.85f), scratch);
    }
}
