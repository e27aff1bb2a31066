#include "editor/TracePixels.h"
#include "editor/TraceKernels.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <cmath>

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

void blend (juce::Image::BitmapData& pixels, int x, int y, juce::PixelARGB colour, float coverage)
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

// Where the stroke around one segment (its band and the discs at its ends) crosses the
// vertical line at x: from `top` down to `bottom`, if it does.
bool crossing (const Scratch::Capsule& capsule, float x, float radius, float& top, float& bottom)
{
    top = std::numeric_limits<float>::max();
    bottom = std::numeric_limits<float>::lowest();

    for (const auto& end : { capsule.a, capsule.b })
    {
        const auto dx = x - end.x;
        if (dx * dx < radius * radius)
        {
            const auto halfChord = std::sqrt (radius * radius - dx * dx);
            top = juce::jmin (top, end.y - halfChord);
            bottom = juce::jmax (bottom, end.y + halfChord);
        }
    }

    for (const auto& side : capsule.sides)
    {
        if (x >= side.left && x <= side.right)
        {
            const auto y = side.yAtLeft + (x - side.left) * side.slope;
            top = juce::jmin (top, y);
            bottom = juce::jmax (bottom, y);
        }
    }

    return top < bottom;
}

struct Interval
{
    float top, bottom;
};

// A few disjoint intervals in order; one that overlaps others joins them.
class Union
{
public:
    void add (Interval next)
    {
        auto first = 0;
        while (first < count && intervals[first].bottom < next.top)
            ++first;

        auto end = first;
        while (end < count && intervals[end].top <= next.bottom)
            next = { juce::jmin (next.top, intervals[end].top), juce::jmax (next.bottom, intervals[end++].bottom) };

        if (end == first)
        {
            // More separate passes at one x than a trace can make: joined with a neighbour.
            if (count == capacity)
            {
                first = juce::jmin (first, count - 1);
                next = { juce::jmin (next.top, intervals[first].top), juce::jmax (next.bottom, intervals[first].bottom) };
                end = first + 1;
            }
            else
            {
                std::move_backward (intervals + first, intervals + count, intervals + count + 1);
                ++count;
                end = first + 1;
            }
        }

        intervals[first] = next;
        if (end != first + 1)
        {
            std::move (intervals + end, intervals + count, intervals + first + 1);
            count -= end - first - 1;
        }
    }

    int size() const { return count; }
    const Interval* begin() const { return intervals; }
    const Interval* end() const { return intervals + count; }

private:
    static constexpr int capacity = 16;
    Interval intervals[capacity];
    int count = 0;
};

// A straight edge across a strip, from e0 at its left to e1 at its right.
struct StraightEdge
{
    StraightEdge (float from, float to)
        : e0 (from), e1 (to), inverseRise (std::abs (to - from) < 1.0e-4f ? 0.0f : 1.0f / (to - from))
    {
    }

    // The mean over the strip of how far the edge lies below the top of the row, clamped
    // to the row: the share of the row's part of the strip that lies above the edge.
    float shareAbove (float row) const
    {
        const auto f = [] (float u) { return u <= 0.0f ? 0.0f : (u < 1.0f ? 0.5f * u * u : u - 0.5f); };
        const auto u0 = e0 - row, u1 = e1 - row;

        if (inverseRise == 0.0f)
            return juce::jlimit (0.0f, 1.0f, 0.5f * (u0 + u1));

        return (f (u1) - f (u0)) * inverseRise;
    }

    float e0, e1, inverseRise;
};

// How much of each pixel in a column the stroke covers, gathered strip by strip: rows
// an edge crosses are measured, rows between the edges are counted whole in runs.
class ColumnCoverage
{
public:
    ColumnCoverage (Scratch& scratch, int rows)
        : partial (scratch.partial.data()), fullRuns (scratch.fullRuns.data()), height ((float) rows)
    {
    }

    // A band whose top and bottom edges run straight from `start` to `end` across a strip.
    void addStrip (Interval start, Interval end, float width)
    {
        const StraightEdge top (juce::jlimit (0.0f, height, start.top), juce::jlimit (0.0f, height, end.top));
        const StraightEdge bottom (juce::jlimit (0.0f, height, start.bottom), juce::jlimit (0.0f, height, end.bottom));
        const auto topFirst = (int) juce::jmin (top.e0, top.e1), topLast = (int) juce::jmax (top.e0, top.e1);
        const auto bottomFirst = (int) juce::jmin (bottom.e0, bottom.e1), bottomLast = (int) juce::jmax (bottom.e0, bottom.e1);

        for (auto row = topFirst; row <= topLast; ++row)
            partial[row] += width * (bottom.shareAbove ((float) row) - top.shareAbove ((float) row));

        for (auto row = juce::jmax (topLast + 1, bottomFirst); row <= bottomLast; ++row)
            partial[row] += width * bottom.shareAbove ((float) row);

        if (topLast + 1 < bottomFirst)
        {
            fullRuns[topLast + 1] += width;
            fullRuns[bottomFirst] -= width;
        }

        firstRow = juce::jmin (firstRow, topFirst);
        lastRow = juce::jmax (lastRow, bottomLast);
    }

    // Hands each row's coverage on, top to bottom, and leaves the scratch cleared.
    template <typename Function>
    void takeRows (Function&& use)
    {
        auto run = 0.0f;
        for (auto row = firstRow; row <= lastRow; ++row)
        {
            run += fullRuns[row];
            const auto covered = run + partial[row];
            fullRuns[row] = partial[row] = 0.0f;

            if (row < (int) height)
                use (row, covered);
        }

        firstRow = INT_MAX;
        lastRow = INT_MIN;
    }

private:
    float* partial;
    float* fullRuns;
    float height;
    int firstRow = INT_MAX, lastRow = INT_MIN;
};
}

void Scratch::prepare (int width, int height, size_t points)
{
    fullFrom.reserve ((size_t) width);
    partial.assign ((size_t) height + 2, 0.0f);
    fullRuns.assign ((size_t) height + 2, 0.0f);
    capsules.reserve (points);
}

void fillAreaUnder (juce::Image::BitmapData& pixels, const std::vector<juce::Point<float>>& line,
                    float baseline, juce::Colour colour, Scratch& scratch)
{
    jassert (pixels.pixelStride == 4);

    if (line.size() < 2)
        return;

    const auto source = colour.getPixelARGB();
    const auto left = line.front().x, right = line.back().x;
    const auto firstColumn = juce::jmax (0, (int) std::floor (left));
    const auto endColumn = juce::jmin (pixels.width, (int) std::ceil (right));
    const auto baselineRow = (int) std::floor (baseline);
    const auto fullRowsEnd = juce::jmin (pixels.height, baselineRow);

    // Per column, the first row that the area covers whole; edge columns take their
    // pixels here one by one and none in the rows below.
    scratch.fullFrom.assign ((size_t) juce::jmax (0, endColumn - firstColumn), INT_MAX);
    auto firstFullRow = INT_MAX;
    size_t segment = 0;

    for (auto column = firstColumn; column < endColumn; ++column)
    {
        const auto centre = juce::jlimit (left, right, (float) column + 0.5f);
        while (segment + 2 < line.size() && line[segment + 1].x < centre)
            ++segment;

        const auto top = juce::jmin (yAt (line, segment, centre), baseline);
        const auto width = juce::jmin ((float) column + 1.0f, right) - juce::jmax ((float) column, left);
        const auto fullFrom = juce::jmax (0, (int) std::ceil (top));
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

        if (width >= 1.0f)
        {
            // Whole rows go with the others below; the rows of the top edge and of the
            // baseline, where they cut through a row, here.
            if (topRow < fullFrom)
                blendRow (topRow, share (topRow));
            if (baselineRow != topRow)
                blendRow (baselineRow, share (baselineRow));

            scratch.fullFrom[(size_t) (column - firstColumn)] = fullFrom;
            firstFullRow = juce::jmin (firstFullRow, fullFrom);
        }
        else
        {
            for (auto row = topRow; (float) row < baseline; ++row)
                blendRow (row, width * share (row));
        }
    }

    for (auto row = juce::jmax (0, firstFullRow); row < fullRowsEnd; ++row)
        blendWholeCoverage (reinterpret_cast<std::uint32_t*> (pixels.getPixelPointer (firstColumn, row)),
                            scratch.fullFrom.data(), (int) scratch.fullFrom.size(), row, source.getNativeARGB());
}

void strokeLine (juce::Image::BitmapData& pixels, const std::vector<juce::Point<float>>& line,
                 float thickness, juce::Colour colour, Scratch& scratch)
{
    jassert (pixels.pixelStride == 4);
    jassert (scratch.partial.size() >= (size_t) pixels.height + 2);

    // A lone point is no line, and shows nothing.
    if (line.size() < 2)
        return;

    const auto source = colour.getPixelARGB();
    const auto radius = thickness * 0.5f;

    auto& capsules = scratch.capsules;
    capsules.clear();
    for (size_t i = 0; i + 1 < line.size(); ++i)
    {
        const auto a = line[i], b = line[i + 1];
        const auto length = a.getDistanceFrom (b);
        const auto normal = length > 0.0f ? juce::Point<float> (a.y - b.y, b.x - a.x) * (radius / length) : juce::Point<float>();
        const juce::Point<float> corners[] { a + normal, b + normal, b - normal, a - normal };

        Scratch::Capsule capsule { a, b, {}, a.x - radius, b.x + radius };
        for (int k = 0; k < 4; ++k)
        {
            const auto p = corners[k], q = corners[(k + 1) % 4];
            const auto& from = p.x < q.x ? p : q;
            const auto& to = p.x < q.x ? q : p;
            // A side that stands upright is met where its neighbours end.
            capsule.sides[k] = from.x < to.x ? Scratch::Capsule::Edge { from.x, to.x, from.y, (to.y - from.y) / (to.x - from.x) }
                                             : Scratch::Capsule::Edge { 1.0f, 0.0f, 0.0f, 0.0f };
        }
        capsules.push_back (capsule);
    }

    // Each column is measured along vertical lines at the edges of this many strips.
    constexpr int stripsPerColumn = 4;
    constexpr auto stripWidth = 1.0f / (float) stripsPerColumn;
    ColumnCoverage coverage (scratch, pixels.height);

    const auto firstColumn = juce::jmax (0, (int) std::floor (capsules.front().left));
    const auto endColumn = juce::jmin (pixels.width, (int) std::ceil (capsules.back().right));
    size_t first = 0, last = 0; // the capsules that reach into the column: [first, last)

    const auto crossingsAt = [&] (float x)
    {
        Union crossings;
        for (auto c = first; c < last; ++c)
            if (Interval crossed {}; crossing (capsules[c], x, radius, crossed.top, crossed.bottom))
                crossings.add (crossed);
        return crossings;
    };

    Union left;
    for (auto column = firstColumn; column < endColumn; ++column)
    {
        while (first < capsules.size() && capsules[first].right < (float) column)
            ++first;
        last = juce::jmax (last, first);
        while (last < capsules.size() && capsules[last].left <= (float) column + 1.0f)
            ++last;

        // The right edge of the column before is this one's left edge.
        if (column == firstColumn)
            left = crossingsAt ((float) column);

        for (int k = 1; k <= stripsPerColumn; ++k)
        {
            const auto x = (float) column + (float) k * stripWidth;
            const auto right = crossingsAt (x);

            // One band across the strip: its edges are straight there. Anywhere else, such
            // as where the band begins or two parts of the line pass, the strip's middle.
            if (left.size() == 1 && right.size() == 1)
                coverage.addStrip (*left.begin(), *right.begin(), stripWidth);
            else
                for (const auto& crossed : crossingsAt (x - 0.5f * stripWidth))
                    coverage.addStrip (crossed, crossed, stripWidth);

            left = right;
        }

        coverage.takeRows ([&] (int row, float covered) { blend (pixels, column, row, source, covered); });
    }
}
}
