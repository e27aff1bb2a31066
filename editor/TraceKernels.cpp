// Compiled once per instruction set by Highway's foreach_target, which includes this file
// again for each; the dispatch at the end picks the form that SimdTarget names.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "editor/TraceKernels.cpp"
#define HWY_DISABLED_TARGETS HWY_SSSE3
#include <hwy/foreach_target.h>

#include <hwy/highway.h>

#include <cstdint>

HWY_BEFORE_NAMESPACE();
namespace trace_kernels
{
namespace HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

void blendWholeCoverage (std::uint32_t* HWY_RESTRICT pixels, const int* HWY_RESTRICT fullFrom, int count, int row, std::uint32_t colour)
{
    const hn::ScalableTag<std::uint32_t> du;
    const hn::RebindToSigned<decltype (du)> di;
    const auto lanes = (int) hn::Lanes (du);

    // Red and blue, then alpha and green, each in the low byte of a 16-bit half.
    const auto components = hn::Set (du, 0x00ff00ffu);
    const auto even = hn::Set (du, colour & 0x00ff00ffu);
    const auto odd = hn::Set (du, (colour >> 8) & 0x00ff00ffu);
    const auto inverseAlpha = hn::Set (du, 0x100u - (colour >> 24));
    const auto rowIndex = hn::Set (di, row);

    const auto blendOver = [&] (hn::Vec<decltype (du)> pixel) HWY_ATTR
    {
        const auto rb = hn::Add (even, hn::And (hn::ShiftRight<8> (hn::Mul (hn::And (pixel, components), inverseAlpha)), components));
        const auto ag = hn::Add (odd, hn::And (hn::ShiftRight<8> (hn::Mul (hn::And (hn::ShiftRight<8> (pixel), components), inverseAlpha)), components));
        return hn::Or (rb, hn::ShiftLeft<8> (ag));
    };

    auto i = 0;
    for (; i + lanes <= count; i += lanes)
    {
        const auto above = hn::RebindMask (du, hn::Gt (hn::LoadU (di, fullFrom + i), rowIndex));
        const auto pixel = hn::LoadU (du, pixels + i);
        hn::StoreU (hn::IfThenElse (above, pixel, blendOver (pixel)), du, pixels + i);
    }

    for (; i < count; ++i)
    {
        if (row >= fullFrom[i])
        {
            const auto pixel = hn::Set (du, pixels[i]);
            pixels[i] = hn::GetLane (blendOver (pixel));
        }
    }
}
}
}
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

#include "editor/TraceKernels.h"
#include "processor/SimdTarget.h"

namespace
{
// juce::PixelARGB::blend, written out: each component plus the pixel's scaled by the
// colour's transparency, never above 255 for a premultiplied colour.
void scalarBlendWholeCoverage (std::uint32_t* pixels, const int* fullFrom, int count, int row, std::uint32_t colour)
{
    const auto even = colour & 0x00ff00ffu, odd = (colour >> 8) & 0x00ff00ffu, inverseAlpha = 0x100u - (colour >> 24);

    for (auto i = 0; i < count; ++i)
    {
        if (row >= fullFrom[i])
        {
            const auto rb = even + ((((pixels[i] & 0x00ff00ffu) * inverseAlpha) >> 8) & 0x00ff00ffu);
            const auto ag = odd + (((((pixels[i] >> 8) & 0x00ff00ffu) * inverseAlpha) >> 8) & 0x00ff00ffu);
            pixels[i] = rb | (ag << 8);
        }
    }
}
}

void blendWholeCoverage (std::uint32_t* pixels, const int* fullFrom, int count, int row, std::uint32_t colour) noexcept
{
    formForCurrentTarget (scalarBlendWholeCoverage,
                          trace_kernels::N_SSE4::blendWholeCoverage,
                          trace_kernels::N_AVX2::blendWholeCoverage,
                          trace_kernels::N_AVX3::blendWholeCoverage) (pixels, fullFrom, count, row, colour);
}

#endif
