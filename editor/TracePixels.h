#pragma once

#include "editor/TraceKernels.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

// Draws a history trace straight into an image of 32-bit pixels, in device pixels.
// A trace is an x-monotone polyline, which a general path renderer does not know: each
// pixel column is crossed by only a few of its segments. The area under it is filled
// column by column with the coverage of its top edge at the column's centre. The stroke,
// every point within half its width of the line (round joins and caps), covers each pixel
// by the distance of the pixel's centre from the line.
namespace trace_pixels
{
// Working memory, kept between traces so that drawing allocates nothing once it has the
// size of the image.
struct Scratch
{
    void prepare (int width, int height, int mostPoints);

    std::vector<float> tops;
    std::vector<int> fullFrom;
    // The stroke's segments, with the rows each reaches in the column being stroked, and
    // their slopes; the levels of the column's rows, and the levels of a strip of columns
    // whose pixels are blended row by row.
    std::vector<StrokeSegment> segments;
    std::vector<float> slopes;
    std::vector<std::uint8_t> columnLevels, stripLevels;
};

// An image the same size as the one drawn into; its rows from firstRow down are copied
// back first.
struct Background
{
    const juce::Image::BitmapData& pixels;
    int firstRow;
};

// The area between the line, from its first point to its last, and the baseline below it;
// over the background, if one is given, in one pass over the rows.
void fillAreaUnder (juce::Image::BitmapData& pixels, const std::vector<juce::Point<float>>& line,
                    float baseline, juce::Colour colour, Scratch& scratch, const Background* background = nullptr);

// Draws nothing for a lone point, as a path renderer strokes a path of one point.
void strokeLine (juce::Image::BitmapData& pixels, const std::vector<juce::Point<float>>& line,
                 float thickness, juce::Colour colour, Scratch& scratch);
}
