#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// What the editor paints itself: a black background and, below the controls, the graph
// of the level history with its grid, labels, threshold lines, traces and legend.
// What never changes is painted once into an image at the screen's pixel scale, and the
// shapes that follow the history are rebuilt in place when an entry arrives, so that
// painting makes nothing.
class HistoryGraph final
{
public:
    HistoryGraph();

    // The rectangle, in editor pixels, that holds everything a new entry can change.
    static juce::Rectangle<int> changingArea();

    // Takes the shapes from the history buffers; true if the picture changed.
    bool update (const std::vector<float>& input, const std::vector<float>& output,
                 const std::vector<float>& leveller, const std::vector<float>& lowThreshold,
                 const std::vector<float>& compThreshold);

    void paint (juce::Graphics&);

private:
    struct Trace
    {
        Trace (juce::Colour c, float bottom, float top) : colour (c), bottomDb (bottom), topDb (top) {}

        juce::Colour colour;
        float bottomDb, topDb;
        bool shown = false;
        juce::Path line, area;
    };

    struct Threshold
    {
        Threshold (juce::Colour c, float t) : colour (c), thickness (t) {}

        juce::Colour colour;
        float thickness;
        bool shown = false;
        float y = 0.0f;
        juce::Path dashes;
    };

    struct LegendEntry
    {
        juce::Colour colour;
        std::vector<juce::Path> lines;
        juce::GlyphArrangement text;
    };

    static bool update (Trace&, const std::vector<float>& history, juce::Path& spare);
    static bool update (Threshold&, const std::vector<float>& history);
    void paintBackground (juce::Graphics&);

    Trace traces[3];
    Threshold thresholds[2];
    LegendEntry legend[5];
    juce::Path spareLine;

    juce::Image background;
    float backgroundScale = 0.0f;
};
