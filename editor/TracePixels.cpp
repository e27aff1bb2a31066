#include "editor/TracePixels.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace trace_pixels
{
namespace
{
juce::PixelARGB* pixelAt (juce::Image::BitmapData& pixels, int x, int y)
{
    return reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y));
}

juce::uint32 levelOf (float coverage)
{
    return (juce::uint32) juce::jlimit (0, 255, juce::roundToInt (coverage * 255.0f));
}

forcedinline void blend (juce::Image::BitmapData& pixels, int x, int y, juce::PixelARGB colour, float coverage)
{
    if (const auto level = levelOf (coverage); level > 0)
        pixelAt (pixels, x, y)->blend (colour, level);
}

float yAt (const std::vector<juce::Point<float>>& line, size_t segment, float x)
{
    const auto& a = line[segment];
    const auto& b = line[segment + 1];
    return b.x > a.x ? a.y + (x - a.x) / (b.x - a.x) * (b.y - a.y) : a.y;
}

// The columns whose levels are blended together, row by row.
constexpr int stripWidth = 32;
}

void Scratch::prepare (int width, int height, int mostPoints)
{
    fullFrom.reserve ((size_t) width);
    tops.reserve ((size_t) width);
    segments.reserve ((size_t) mostPoints);
    slopes.reserve ((size_t) mostPoints);
    columnLevels.assign ((size_t) (height + strokeLevelsPadding), 0);
    stripLevels.assign ((size_t) (stripWidth * height), 0);
}

void fillAreaUnder (juce::Image::BitmapData& pixels, const std::vector<juce::Point<float>>& line,
                    float baseline, juce::Colour colour, Scratch& scratch, const Background* background)
{
    jassert (pixels.pixelStride == 4);
    jassert (background == nullptr || (background->pixels.width == pixels.width && background->pixels.height == pixels.height));

    const auto drawn = line.size() > 1;
    const auto source = colour.getPixelARGB();
    const auto left = drawn ? line.front().x : 0.0f, right = drawn ? line.back().x : 0.0f;
    const auto firstColumn = drawn ? juce::jmax (0, (int) std::floor (left)) : 0;
    const auto endColumn = drawn ? juce::jmin (pixels.width, (int) std::ceil (right)) : 0;
    const auto columns = juce::jmax (0, endColumn - firstColumn);
    const auto baselineRow = (int) std::floor (baseline);
    const auto fullRowsEnd = juce::jmin (pixels.height, baselineRow);

    // Per column: where the top edge crosses its centre, and the first row that the area
    // covers whole; edge columns take their pixels one by one and none as whole rows.
    scratch.tops.resize ((size_t) columns);
    scratch.fullFrom.assign ((size_t) columns, INT_MAX);
    auto firstFullRow = INT_MAX;
    size_t segment = 0;

    for (auto column = firstColumn; column < endColumn; ++column)
    {
        const auto centre = juce::jlimit (left, right, (float) column + 0.5f);
        while (segment + 2 < line.size() && line[segment + 1].x < centre)
            ++segment;

        const auto top = juce::jmin (yAt (line, segment, centre), baseline);
        const auto i = (size_t) (column - firstColumn);
        scratch.tops[i] = top;

        if (juce::jmin ((float) column + 1.0f, right) - juce::jmax ((float) column, left) >= 1.0f)
        {
            scratch.fullFrom[i] = juce::jmax (0, (int) std::ceil (top));
            firstFullRow = juce::jmin (firstFullRow, scratch.fullFrom[i]);
        }
    }

    // The whole rows, each copied from the background first where there is one.
    const auto wordsBetween = [] (const juce::uint8* from, juce::uint8* to, int start, int end)
    {
        if (from != to && end > start)
            std::memcpy (to + start * 4, from + start * 4, (size_t) (end - start) * 4);
    };

    for (auto row = background != nullptr ? background->firstRow : juce::jmax (0, firstFullRow);
         row < (background != nullptr ? pixels.height : fullRowsEnd); ++row)
    {
        auto* to = pixels.getLinePointer (row);
        const auto* from = background != nullptr ? background->pixels.getLinePointer (row) : to;

        if (row >= firstFullRow && row < fullRowsEnd)
        {
            wordsBetween (from, to, 0, firstColumn);
            blendWholeCoverage (reinterpret_cast<const std::uint32_t*> (from) + firstColumn, reinterpret_cast<std::uint32_t*> (to) + firstColumn,
                                scratch.fullFrom.data(), columns, row, source.getNativeARGB());
            wordsBetween (from, to, endColumn, pixels.width);
        }
        else
        {
            wordsBetween (from, to, 0, pixels.width);
        }
    }

    // The rows of the top edge and of the baseline, where they cut through a row; edge
    // columns over all their rows.
    for (auto column = firstColumn; column < endColumn; ++column)
    {
        const auto i = (size_t) (column - firstColumn);
        const auto top = scratch.tops[i];
        const auto topRow = (int) std::floor (top);
        // The part of a row between the top edge and the baseline.
        const auto share = [top, baseline] (int row)
        {
            return juce::jmax (0.0f, juce::jmin ((float) row + 1.0f, baseline) - juce::jmax ((float) row, top));
        };
        const auto blendRow = [&] (int row, float coverage)
        {
            if (juce::isPositiveAndBelow (row, pixels.height))
                blend (pixels, column, row, source, coverage);
        };

        if (scratch.fullFrom[i] != INT_MAX)
        {
            if (topRow < scratch.fullFrom[i])
                blendRow (topRow, share (topRow));
            if (baselineRow != topRow)
                blendRow (baselineRow, share (baselineRow));
        }
        else
        {
            const auto width = juce::jmin ((float) column + 1.0f, right) - juce::jmax ((float) column, left);
            for (auto row = topRow; (float) row < baseline; ++row)
                blendRow (row, width * share (row));
        }
    }
}

void strokeLine (juce::Image::BitmapData& pixels, const std::vector<juce::Point<float>>& line,
                 float thickness, juce::Colour colour, Scratch& scratch)
{
    jassert (pixels.pixelStride == 4);
    jassert (scratch.columnLevels.size() >= (size_t) (pixels.height + strokeLevelsPadding));
    jassert (scratch.stripLevels.size() >= (size_t) (stripWidth * pixels.height));

    // A lone point is no line, and shows nothing.
    if (line.size() < 2)
        return;

    // A pixel is covered by how far inside the stroke's edge its centre lies, from none at
    // half a pixel outside to whole at half a pixel inside.
    const auto reach = thickness * 0.5f + 0.5f;
    const auto whole = juce::jmax (0.0f, reach - 1.0f);
    const auto source = colour.getPixelARGB().getNativeARGB();
    auto* strip = scratch.stripLevels.data();
    auto stripStart = 0, stripTop = INT_MAX, stripBottom = INT_MIN;

    // The columns' levels are found down each column, and blended along the rows of a strip.
    const auto blendStrip = [&] (int stripEnd)
    {
        for (auto row = stripTop; row <= stripBottom; ++row)
        {
            auto* levels = strip + row * stripWidth;
            blendLevels (reinterpret_cast<std::uint32_t*> (pixels.getPixelPointer (stripStart, row)), levels, stripEnd - stripStart, source);
            std::fill (levels, levels + stripWidth, 0);
        }

        stripStart = stripEnd;
        stripTop = INT_MAX;
        stripBottom = INT_MIN;
    };

    // What each column needs of a segment but its rows, worked out once.
    auto& segments = scratch.segments;
    segments.clear();
    scratch.slopes.clear();
    for (size_t i = 0; i + 1 < line.size(); ++i)
    {
        const auto along = line[i + 1] - line[i];
        const auto lengthSquared = along.x * along.x + along.y * along.y;
        segments.push_back ({ line[i].x, line[i].y, along.x, along.y, lengthSquared > 0.0f ? 1.0f / lengthSquared : 0.0f, 0, -1 });
        scratch.slopes.push_back (along.x > 0.0f ? along.y / along.x : 0.0f);
    }

    const auto firstColumn = juce::jmax (0, (int) std::floor (line.front().x - reach));
    const auto endColumn = juce::jmin (pixels.width, (int) std::ceil (line.back().x + reach));
    stripStart = firstColumn;
    size_t first = 0; // the first segment that reaches the column

    for (auto column = firstColumn; column < endColumn; ++column)
    {
        const auto centreX = (float) column + 0.5f;
        while (first + 2 < line.size() && line[first + 1].x < centreX - reach)
            ++first;

        auto top = INT_MAX, bottom = INT_MIN;
        auto end = first;
        for (; end + 1 < line.size() && line[end].x <= centreX + reach; ++end)
        {
            // The part of the segment within reach of the column, and the rows around it.
            auto& segment = segments[end];
            const auto b = line[end + 1];
            const auto yOnSegment = [&] (float x)
            {
                return x <= segment.ax ? segment.ay : x >= b.x ? b.y : segment.ay + (x - segment.ax) * scratch.slopes[end];
            };
            const auto y0 = yOnSegment (centreX - reach), y1 = yOnSegment (centreX + reach);
            segment.from = juce::jmax (0, (int) std::floor (juce::jmin (y0, y1) - reach));
            segment.to = juce::jmin (pixels.height - 1, (int) std::floor (juce::jmax (y0, y1) + reach));
            top = juce::jmin (top, segment.from);
            bottom = juce::jmax (bottom, segment.to);
        }

        if (top <= bottom)
        {
            coverColumn (segments.data() + first, (int) (end - first), centreX, reach, whole, top, bottom, scratch.columnLevels.data());
            for (auto row = top; row <= bottom; ++row)
                strip[row * stripWidth + column - stripStart] = scratch.columnLevels[(size_t) row];

            stripTop = juce::jmin (stripTop, top);
            stripBottom = juce::jmax (stripBottom, bottom);
        }

        if (column + 1 - stripStart == stripWidth || column + 1 == endColumn)
            blendStrip (column + 1);
    }
}
}
