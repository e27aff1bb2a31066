#pragma once

#include "editor/TracePixels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

// What the editor paints itself: a black background and, below the controls, the graph
// of the level history with its grid, labels, threshold lines, the leveller's floor while
// it has one, traces and legend.
// The whole picture is kept in an image at the screen's pixel scale. What never changes
// is painted into it once; when an entry changes the graph, the part of its area that
// the traces reach, before or after, is put back as it was and what follows the history
// is drawn over it, the traces by their own pixels.
class HistoryGraph final
{
public:
    // The most entries a history holds: one every 66 ms for 16 seconds.
    static constexpr int maxEntries = 240;

    HistoryGraph();

    // The rectangle, in editor pixels, that holds everything a new entry can change.
    static juce::Rectangle<int> changingArea();

    // Takes the shapes from the history buffers; true if the picture changed.
    bool update (const std::vector<float>& input, const std::vector<float>& output,
                 const std::vector<float>& leveller, const std::vector<float>& lowThreshold,
                 const std::vector<float>& compThreshold, const std::vector<float>& floor);

    // Where a level in dB lies in the graph, in editor pixels, and how much a level changes
    // for a move down by so many pixels; the graph spans -60 to 0 dB.
    static float yForLevel (float db);
    static float levelChangeForMove (float pixelsDown);

    // The part of the changing area, in editor pixels, that changed since the picture was
    // last drawn.
    juce::Rectangle<int> changedArea() const;

    void paint (juce::Graphics&);

private:
    struct Trace
    {
        Trace (juce::Colour c, float bottom, float top) : colour (c), bottomDb (bottom), topDb (top) {}

        juce::Colour colour;
        float bottomDb, topDb;
        std::vector<float> ys; // of each entry, oldest first, in editor pixels
    };

    struct Threshold
    {
        Threshold (juce::Colour c, float t, const char* n = "") : colour (c), thickness (t), name (n) {}

        juce::Colour colour;
        float thickness;
        juce::String name;  // for a line the legend does not name: drawn with its level above the line
        juce::String label;
        bool shown = false;
        float level = 0.0f, y = 0.0f;
        juce::Path dashes;
    };

    struct LegendEntry
    {
        juce::Colour colour;
        std::vector<juce::Path> lines;
        juce::GlyphArrangement text;
    };

    static bool update (Trace&, const std::vector<float>& history);
    static bool update (Threshold&, const std::vector<float>& history);
    void makePicture (float scale);
    void drawHistory();
    // Draws the traces; the rows from restoreFrom down are put back from the graph with the
    // thresholds first, if given.
    void drawTraces (std::optional<int> restoreFrom);
    // The legend, drawn once over nothing at the picture's scale, and blended over the
    // picture's rows from firstRow down.
    void makeLegend (float scale);
    void blendLegend (int firstRow);
    // How high the traces' strokes reach now, in editor pixels.
    float tracesTop() const;
    // The top of what a redraw of the history must put back: what the traces reached when
    // drawn last, or reach now; the whole area when the thresholds moved or the picture
    // is new.
    float redrawTop() const;
    // Copies the picture's changing area to or from an image of the graph kept aside.
    void copyArea (juce::Image& graph, bool intoPicture);

    Trace traces[3];
    Threshold thresholds[3];
    LegendEntry legend[5];

    // The editor; its changing area with nothing that follows the history, and with the
    // thresholds only.
    juce::Image picture, emptyGraph, graphWithThresholds;
    float pictureScale = 0.0f;
    juce::Rectangle<int> graphArea; // the changing area in the picture's pixels
    bool pictureShowsHistory = false, graphShowsThresholds = false;
    float drawnTop = 0.0f; // what the traces in the picture reach, in editor pixels
    juce::Image legendImage;
    juce::Rectangle<int> legendArea; // in the picture's pixels
    std::vector<juce::Point<float>> devicePoints;
    trace_pixels::Scratch scratch;
};
