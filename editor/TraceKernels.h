#pragma once

#include <cstdint>

// Copies a row of pixels, blending one premultiplied ARGB colour, whole, over those that
// lie at or below the first row each column covers whole (fullFrom[i] <= row), as
// juce::PixelARGB::blend does it. `from` may be `to`.
void blendWholeCoverage (const std::uint32_t* from, std::uint32_t* to, const int* fullFrom, int count, int row,
                         std::uint32_t colour) noexcept;

// Blends one premultiplied ARGB colour over a row of pixels, each by its own level
// (0 leaves a pixel as it is), as juce::PixelARGB::blend does it.
void blendLevels (std::uint32_t* pixels, const std::uint8_t* levels, int count, std::uint32_t colour) noexcept;

// Blends a row of premultiplied ARGB colours over a row of pixels, as
// juce::PixelARGB::blend does it.
void blendPixels (std::uint32_t* pixels, const std::uint32_t* sources, int count) noexcept;

// A segment of a stroke as it reaches one pixel column: from point a along `along`, and
// the rows of the column it can reach.
struct StrokeSegment
{
    float ax, ay, alongX, alongY, inverseLengthSquared;
    int from, to;
};

// The level, 0 to 255, that rows top..bottom of the column whose centre is at centreX are
// covered by, into levels[row]; levels holds strokeLevelsPadding bytes past the last row.
// A pixel is covered by how near the line its centre lies: whole within `whole` of it,
// fading out to none at `reach`, half a pixel beyond the stroke's edge. Where segments pass on opposite sides of a pixel, their coverages add, as much as
// they face away from each other. All forms give the same levels.
void coverColumn (const StrokeSegment* segments, int count, float centreX, float reach, float whole,
                  int top, int bottom, std::uint8_t* levels) noexcept;

constexpr int strokeLevelsPadding = 16;
