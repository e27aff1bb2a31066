// Compiled once per instruction set by Highway's foreach_target, which includes this file
// again for each; the dispatch at the end picks the form that SimdTarget names.
#undef HWY_TARGET_INCLUDE
// The path by which foreach_target finds this file again, so it has to change whenever the file is
// moved or renamed.
#define HWY_TARGET_INCLUDE "editor/TraceKernels.cpp"
// No form for SSSE3 is named in the dispatch at the end, so none is built. Highway reads this
// while its headers are included, so it must come before them.
#define HWY_DISABLED_TARGETS HWY_SSSE3
#include <hwy/foreach_target.h>

#include <hwy/highway.h>

#include "editor/TraceKernels.h"

#include <cstdint>

// Highway's scalar target, which the baseline needs, goes unused: the scalar forms below
// are this file's own.
#if HWY_TARGET != HWY_SCALAR
HWY_BEFORE_NAMESPACE();
namespace trace_kernels
{
namespace HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

// juce::PixelARGB::blend of premultiplied colours over pixels, each colour scaled by a
// level from 0 to 256: red and blue, then alpha and green, each in the low byte of a
// 16-bit half, are scaled and added to the pixel's scaled by what the colour leaves. No
// product leaves its half, so each is taken with a 16-bit multiply, and each sum, never
// above 510, clamped to 255 within its half.
template <typename V>
V blendOver (V pixel, V colour, V level)
{
    const hn::DFromV<V> d;
    const hn::Repartition<std::uint16_t, decltype (d)> halves;
    const auto lowBytes = hn::Set (d, 0x00ff00ffu);
    // Puts the factor beside both components of a pixel, as the 16-bit multiply works on each half
    // alone: 0x80 becomes 0x00800080, and the largest, 0x100, becomes 0x01000100.
    const auto inBothHalves = [] (V x) HWY_ATTR { return hn::Or (x, hn::ShiftLeft<16> (x)); };
    const auto scaled = [&] (V components, V factor) HWY_ATTR
    {
        // The largest product is 255 x 256 = 65280, which fits 16 bits. The shift also works
        // within each half, so nothing falls from the upper into the lower and no mask is needed.
        return hn::BitCast (d, hn::ShiftRight<8> (hn::Mul (hn::BitCast (halves, components), hn::BitCast (halves, factor))));
    };
    const auto clamped = [&] (V x) HWY_ATTR { return hn::BitCast (d, hn::Min (hn::BitCast (halves, x), hn::Set (halves, 255))); };

    const auto levels = inBothHalves (level);
    const auto rb = scaled (hn::And (colour, lowBytes), levels);
    const auto ag = scaled (hn::And (hn::ShiftRight<8> (colour), lowBytes), levels);
    // The upper half of ag is the colour's alpha after scaling, so the pixel keeps 256 minus that.
    // Alpha 255 at level 128 gives 127 and leaves 129, and a pixel component of 200 then adds 200
    // x 129 / 256, rounded down to 100.
    const auto inverseAlpha = inBothHalves (hn::Sub (hn::Set (d, 0x100u), hn::ShiftRight<16> (ag)));
    return hn::Or (clamped (hn::Add (rb, scaled (hn::And (pixel, lowBytes), inverseAlpha))),
                   hn::ShiftLeft<8> (clamped (hn::Add (ag, scaled (hn::And (hn::ShiftRight<8> (pixel), lowBytes), inverseAlpha)))));
}

// fullFrom[i] is the first row at which column i takes the colour; above it the pixel is copied as
// it is. Each pixel is read before its place is written, so from and to may be the same row, but
// must not overlap shifted against each other.
void blendWholeCoverage (const std::uint32_t* from, std::uint32_t* to, const int* HWY_RESTRICT fullFrom, int count, int row,
                         std::uint32_t colour)
{
    const hn::ScalableTag<std::uint32_t> du;
    const hn::RebindToSigned<decltype (du)> di;
    const auto lanes = (int) hn::Lanes (du);
    const auto source = hn::Set (du, colour), whole = hn::Set (du, 0x100u);
    const auto rowIndex = hn::Set (di, row);

    auto i = 0;
    for (; i + lanes <= count; i += lanes)
    {
        // A column with fullFrom 12 is copied on row 11 and blended on row 12. The comparison is
        // signed, so a start above row 0 works too, and its mask is then recast for the unsigned
        // pixels.
        const auto above = hn::RebindMask (du, hn::Gt (hn::LoadU (di, fullFrom + i), rowIndex));
        const auto pixel = hn::LoadU (du, from + i);
        hn::StoreU (hn::IfThenElse (above, pixel, blendOver (pixel, source, whole)), du, to + i);
    }

    // The last pixels, fewer than a vector, go one by one through the same blend, so they round
    // alike and nothing at or past count is read or written.
    for (; i < count; ++i)
        to[i] = row >= fullFrom[i] ? hn::GetLane (blendOver (hn::Set (du, from[i]), source, whole)) : from[i];
}

// Levels are bytes and so stop at 255, one short of the whole 256: a colour component of 255 at
// level 255 gives 255 x 255 / 256, rounded down to 254.
void blendLevels (std::uint32_t* HWY_RESTRICT pixels, const std::uint8_t* HWY_RESTRICT levels, int count, std::uint32_t colour)
{
    const hn::ScalableTag<std::uint32_t> du;
    const hn::Rebind<std::uint8_t, decltype (du)> du8;
    const auto lanes = (int) hn::Lanes (du);
    const auto source = hn::Set (du, colour);

    auto i = 0;
    for (; i + lanes <= count; i += lanes)
    {
        // A stroke leaves most of the pixels between its first and last on a row alone.
        const auto level = hn::LoadU (du8, levels + i);
        // Skipping changes no pixel: at level 0 the colour adds nothing and the pixel is scaled by
        // 256 / 256.
        if (! hn::AllTrue (du8, hn::Eq (level, hn::Zero (du8))))
            hn::StoreU (blendOver (hn::LoadU (du, pixels + i), source, hn::PromoteTo (du, level)), du, pixels + i);
    }

    for (; i < count; ++i)
        pixels[i] = hn::GetLane (blendOver (hn::Set (du, pixels[i]), source, hn::Set (du, (std::uint32_t) levels[i])));
}

// Each pixel has its own source here, premultiplied like the others. At level 256 a source keeps
// its value, and one that is all zero leaves the pixel unchanged.
void blendPixels (std::uint32_t* HWY_RESTRICT pixels, const std::uint32_t* HWY_RESTRICT sources, int count)
{
    const hn::ScalableTag<std::uint32_t> du;
    const auto lanes = (int) hn::Lanes (du);
    const auto whole = hn::Set (du, 0x100u);

    auto i = 0;
    for (; i + lanes <= count; i += lanes)
        hn::StoreU (blendOver (hn::LoadU (du, pixels + i), hn::LoadU (du, sources + i), whole), du, pixels + i);

    for (; i < count; ++i)
        pixels[i] = hn::GetLane (blendOver (hn::Set (du, pixels[i]), hn::Set (du, sources[i]), whole));
}

// coverColumn() stores whole vectors, so its last may run past bottom by up to one less than the
// lane count. With 8 lanes, rows 10 to 20 are written as 10 to 17 and 18 to 25, five bytes too
// far.
static_assert (HWY_LANES (float) <= strokeLevelsPadding, "a column's last vector of levels overruns its padding");

// Measures, for one pixel column, how far each row's centre lies from the stroke's segments and
// turns that into a level from 0 to 255. levels is indexed by the row itself, not counted from
// top.
void coverColumn (const StrokeSegment* HWY_RESTRICT segments, int count, float centreX, float reachDistance, float wholeDistance,
                  int top, int bottom, std::uint8_t* HWY_RESTRICT levels)
{
    const hn::ScalableTag<float> df;
    const hn::RebindToSigned<decltype (df)> di;
    const hn::Rebind<std::uint8_t, decltype (df)> du8;
    const auto lanes = (int) hn::Lanes (df);
    const auto reach = hn::Set (df, reachDistance), reachSquared = hn::Set (df, reachDistance * reachDistance);
    const auto wholeSquared = hn::Set (df, wholeDistance * wholeDistance);
    const auto zero = hn::Zero (df), one = hn::Set (df, 1.0f);

    for (auto row = top; row <= bottom; row += lanes)
    {
        const auto rows = hn::Iota (di, row);
        const auto rowCentres = hn::Add (hn::ConvertTo (df, rows), hn::Set (df, 0.5f));
        // Per row, the offset to the nearest segment and its coverage, and the most that
        // segments on the other side of the centre add.
        auto nearX = zero, nearY = zero, nearCoverage = zero, opposite = zero;

        for (auto i = 0; i < count; ++i)
        {
            const auto& segment = segments[i];
            // This drops only segments that miss the whole vector. One with rows 5 to 9 still
            // passes for rows 8 to 15, and inRows below limits it to 8 and 9.
            if (segment.to < row || segment.from >= row + lanes)
                continue;

            const auto alongX = hn::Set (df, segment.alongX), alongY = hn::Set (df, segment.alongY);
            const auto fromAX = hn::Set (df, centreX - segment.ax);
            const auto fromAY = hn::Sub (rowCentres, hn::Set (df, segment.ay));
            const auto along = hn::Mul (hn::Add (hn::Mul (fromAX, alongX), hn::Mul (fromAY, alongY)), hn::Set (df, segment.inverseLengthSquared));
            // t is the place of the nearest point along the segment, and the clamp keeps it
            // between the ends. For a segment from (0, 0) along (4, 0) and a centre at (5, 1), 20
            // / 16 = 1.25 becomes 1, so the distance is taken to the end (4, 0).
            const auto t = hn::Min (hn::Max (along, zero), one);
            const auto offsetX = hn::Sub (hn::Mul (alongX, t), fromAX);
            const auto offsetY = hn::Sub (hn::Mul (alongY, t), fromAY);
            const auto distanceSquared = hn::Add (hn::Mul (offsetX, offsetX), hn::Mul (offsetY, offsetY));
            // Moving each limit out by one makes the strict comparisons include both from and to.
            const auto inRows = hn::RebindMask (df, hn::And (hn::Gt (rows, hn::Set (di, segment.from - 1)), hn::Lt (rows, hn::Set (di, segment.to + 1))));
            const auto within = hn::And (hn::Lt (distanceSquared, reachSquared), inRows);
            if (hn::AllFalse (df, within))
                continue;

            // Coverage is 1 up to the whole distance and then reach minus the distance. With a
            // reach of 1.5 and a whole distance of 0.5, a distance of 1.1 gives 0.4.
            const auto covered = hn::IfThenElse (hn::Le (distanceSquared, wholeSquared), one, hn::Sub (reach, hn::Sqrt (distanceSquared)));
            const auto dot = hn::Add (hn::Mul (nearX, offsetX), hn::Mul (nearY, offsetY));
            // A negative dot product means that this segment lies on the other side of the centre
            // from the nearest so far. Until one is found the nearest offset is zero, so the first
            // segment within reach is never facing away.
            const auto facingAway = hn::Lt (dot, zero);
            const auto apartHere = hn::And (within, facingAway);
            if (! hn::AllFalse (df, apartHere))
            {
                const auto nearLengthSquared = hn::Add (hn::Mul (nearX, nearX), hn::Mul (nearY, nearY));
                // Lanes with a zero offset may divide zero by zero here, but their dot product is
                // not negative, so apartHere discards the result.
                const auto cosine = hn::Div (dot, hn::Sqrt (hn::Mul (distanceSquared, nearLengthSquared)));
                // Coverages 0.4 and 0.3 from exactly opposite sides, cosine -1, add up to 0.7.
                // Near a right angle, cosine close to 0, the second adds only 0.3 - 0.12 = 0.18,
                // as overlapping parts must not count twice.
                const auto apart = hn::Sub (covered, hn::Mul (hn::Mul (nearCoverage, covered), hn::Add (one, cosine)));
                // The largest is kept, not the sum, so neighbouring segments of one line on that
                // side count once.
                opposite = hn::IfThenElse (apartHere, hn::Max (opposite, apart), opposite);
            }

            // On equal coverage the earlier segment stays, and facing away is judged against the
            // nearest so far. The result can therefore depend on the order of the segments, which
            // the scalar form must follow too.
            const auto nearer = hn::AndNot (facingAway, hn::And (within, hn::Gt (covered, nearCoverage)));
            nearX = hn::IfThenElse (nearer, offsetX, nearX);
            nearY = hn::IfThenElse (nearer, offsetY, nearY);
            nearCoverage = hn::IfThenElse (nearer, covered, nearCoverage);
        }

        // The sum can pass 1, up to 2 for two whole coverages; the narrowing to bytes below
        // saturates, so 510 is stored as 255.
        const auto level = hn::NearestInt (hn::Mul (hn::Add (nearCoverage, opposite), hn::Set (df, 255.0f)));
        hn::StoreU (hn::DemoteTo (du8, level), du8, levels + row);
    }
}
}
}
HWY_AFTER_NAMESPACE();
#endif

#if HWY_ONCE

#include "processor/SimdTarget.h"

#include <algorithm>
#include <cmath>

namespace
{
// juce::PixelARGB::blend, written out: each component scaled by the level, plus the
// pixel's scaled by what the colour leaves, never above 255.
std::uint32_t blendOver (std::uint32_t pixel, std::uint32_t colour, std::uint32_t level)
{
    // Takes the high byte of each half, which divides a product by 256. One 32-bit multiply scales
    // two components at once, as the lower product is at most 65280 and never carries into the
    // upper.
    const auto components = [] (std::uint32_t x) { return (x >> 8) & 0x00ff00ffu; };
    // A sum above 255 has bit 8 set, which turns 0x100 into 0xff, and the OR then fills the byte:
    // 300 gives 255. For 200 the 0x100 stays whole and the mask removes it.
    const auto clamped = [&] (std::uint32_t x) { return (x | (0x01000100u - components (x))) & 0x00ff00ffu; };

    auto rb = components (level * (colour & 0x00ff00ffu));
    auto ag = components (level * ((colour >> 8) & 0x00ff00ffu));
    const auto inverseAlpha = 0x100u - (ag >> 16);
    rb += components ((pixel & 0x00ff00ffu) * inverseAlpha);
    ag += components (((pixel >> 8) & 0x00ff00ffu) * inverseAlpha);
    return clamped (rb) | (clamped (ag) << 8);
}

void scalarBlendWholeCoverage (const std::uint32_t* from, std::uint32_t* to, const int* fullFrom, int count, int row, std::uint32_t colour)
{
    for (auto i = 0; i < count; ++i)
        to[i] = row >= fullFrom[i] ? blendOver (from[i], colour, 0x100u) : from[i];
}

void scalarBlendLevels (std::uint32_t* pixels, const std::uint8_t* levels, int count, std::uint32_t colour)
{
    for (auto i = 0; i < count; ++i)
        pixels[i] = blendOver (pixels[i], colour, levels[i]);
}

void scalarBlendPixels (std::uint32_t* pixels, const std::uint32_t* sources, int count)
{
    for (auto i = 0; i < count; ++i)
        pixels[i] = blendOver (pixels[i], sources[i], 0x100u);
}

// The same measure as the vector form, one row at a time, so it writes nothing past bottom. A
// change to either must be made in both, or the drawing would depend on the processor.
void scalarCoverColumn (const StrokeSegment* segments, int count, float centreX, float reach, float whole,
                        int top, int bottom, std::uint8_t* levels)
{
    for (auto row = top; row <= bottom; ++row)
    {
        const auto rowCentre = (float) row + 0.5f;
        auto nearX = 0.0f, nearY = 0.0f, nearCoverage = 0.0f, opposite = 0.0f;

        for (auto i = 0; i < count; ++i)
        {
            const auto& segment = segments[i];
            const auto fromAX = centreX - segment.ax, fromAY = rowCentre - segment.ay;
            const auto t = std::clamp ((fromAX * segment.alongX + fromAY * segment.alongY) * segment.inverseLengthSquared, 0.0f, 1.0f);
            const auto offsetX = segment.alongX * t - fromAX, offsetY = segment.alongY * t - fromAY;
            const auto distanceSquared = offsetX * offsetX + offsetY * offsetY;
            // Written as a negated comparison, this also skips a distance that is not a number.
            if (row < segment.from || row > segment.to || ! (distanceSquared < reach * reach))
                continue;

            const auto covered = distanceSquared <= whole * whole ? 1.0f : reach - std::sqrt (distanceSquared);
            const auto dot = nearX * offsetX + nearY * offsetY;

            if (dot < 0.0f)
            {
                const auto cosine = dot / std::sqrt (distanceSquared * (nearX * nearX + nearY * nearY));
                opposite = std::max (opposite, covered - nearCoverage * covered * (1.0f + cosine));
            }
            else if (covered > nearCoverage)
            {
                nearX = offsetX;
                nearY = offsetY;
                nearCoverage = covered;
            }
        }

        // Clamped while still a long, since a sum above 1 would wrap round in the byte: 510 would
        // become 254.
        levels[row] = (std::uint8_t) std::clamp (std::lrint ((nearCoverage + opposite) * 255.0f), 0L, 255L);
    }
}
}

// The forms are listed from scalar up to AVX3 and take the same arguments in the same order, so a
// new parameter has to be added to all of them.
void blendWholeCoverage (const std::uint32_t* from, std::uint32_t* to, const int* fullFrom, int count, int row,
                         std::uint32_t colour) noexcept
{
    formForCurrentTarget (scalarBlendWholeCoverage,
                          trace_kernels::N_SSE4::blendWholeCoverage,
                          trace_kernels::N_AVX2::blendWholeCoverage,
                          trace_kernels::N_AVX3::blendWholeCoverage) (from, to, fullFrom, count, row, colour);
}

void blendLevels (std::uint32_t* pixels, const std::uint8_t* levels, int count, std::uint32_t colour) noexcept
{
    formForCurrentTarget (scalarBlendLevels,
                          trace_kernels::N_SSE4::blendLevels,
                          trace_kernels::N_AVX2::blendLevels,
                          trace_kernels::N_AVX3::blendLevels) (pixels, levels, count, colour);
}

void blendPixels (std::uint32_t* pixels, const std::uint32_t* sources, int count) noexcept
{
    formForCurrentTarget (scalarBlendPixels,
                          trace_kernels::N_SSE4::blendPixels,
                          trace_kernels::N_AVX2::blendPixels,
                          trace_kernels::N_AVX3::blendPixels) (pixels, sources, count);
}

// Whichever form runs, levels needs strokeLevelsPadding bytes of room after bottom, and what the
// vector forms leave there is not coverage to be drawn.
void coverColumn (const StrokeSegment* segments, int count, float centreX, float reach, float whole,
                  int top, int bottom, std::uint8_t* levels) noexcept
{
    formForCurrentTarget (scalarCoverColumn,
                          trace_kernels::N_SSE4::coverColumn,
                          trace_kernels::N_AVX2::coverColumn,
                          trace_kernels::N_AVX3::coverColumn) (segments, count, centreX, reach, whole, top, bottom, levels);
}

#endif
