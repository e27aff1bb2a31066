#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Draws a history trace straight into an image of 32-bit pixels, in device pixels.
// A trace is an x-monotone polyline, which a general path renderer does not know: each
// pixel column is crossed by only a few of its segments. The area under it is filled
// column by column with the coverage of its top edge at the column's centre. The stroke,
// every point within half its width of the line (round joins and caps), is found exactly
// where a few vertical lines cross each column, and taken as straight in between.
namespace trace_pixels
{
// Working memory, kept between traces so that drawing allocates nothing once it has the
// size of the image.
struct Scratch
{
    void prepare (int width, int height, size_t points);

    std::vector<int> fullFrom;
    std::vector<float> partial, fullRuns;

    // The stroke around one segment: the discs at its ends and the band along it, whose
    // four sides are kept as straight edges over their spans of x.
    struct Capsule
    {
        struct Edge
        {
            float left, right, yAtLeft, slope;
        };

        juce::Point<float> a, b;
        Edge sides[4];
        float left, right;
    };
    std::vector<Capsule> capsules;
};

// The area between the line, from its first point to its last, and the baseline below it.
void fillAreaUnder (juce::Image::BitmapData& pixels, const std::vector<juce::Point<float>>& line,
                    float baseline, juce::Colour colour, Scratch& scratch);

// Draws nothing for a lone point, as a path renderer strokes a path of one point.
void strokeLine (juce::Image::BitmapData& pixels, const std::vector<juce::Point<float>>& line,
                 float thickness, juce::Colour colour, Scratch& scratch);
}
