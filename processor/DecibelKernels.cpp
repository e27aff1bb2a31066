// Compiled once per instruction set by Highway's foreach_target, which includes this file
// again for each; the dispatch at the end picks the form that SimdTarget names.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "processor/DecibelKernels.cpp"
// SSSE3 would only sit between the scalar form and SSE4, which every CPU with it also has.
#define HWY_DISABLED_TARGETS HWY_SSSE3
#include <hwy/foreach_target.h>

#include <hwy/highway.h>
#include <hwy/contrib/math/math-inl.h>

HWY_BEFORE_NAMESPACE();
namespace decibel_kernels
{
namespace HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

using Doubles = hn::ScalableTag<double>;
using Floats = hn::Rebind<float, Doubles>;

// Applies a vector function to count floats; a short end goes through a padded copy, so
// every value gets the same arithmetic wherever it stands.
template <typename Function>
HWY_INLINE void forEachVector (const float* HWY_RESTRICT in, float* HWY_RESTRICT out, int count, Function&& function)
{
    const Floats f;
    const auto lanes = (int) hn::Lanes (f);
    auto i = 0;

    for (; i + lanes <= count; i += lanes)
        hn::StoreU (function (hn::LoadU (f, in + i)), f, out + i);

    if (i < count)
    {
        HWY_ALIGN float padded[HWY_MAX_BYTES / sizeof (double)] = {};
        for (auto k = 0; k < count - i; ++k)
            padded[k] = in[i + k];

        hn::Store (function (hn::Load (f, padded)), f, padded);

        for (auto k = 0; k < count - i; ++k)
            out[i + k] = padded[k];
    }
}

void gainsToDecibels (const float* HWY_RESTRICT gains, float* HWY_RESTRICT decibels, int count)
{
    const Doubles d;
    const Floats f;
    const auto floor = hn::Set (f, -60.0f);

    forEachVector (gains, decibels, count, [&] (hn::Vec<Floats> gain) HWY_ATTR
    {
        // log10 rounded to float, then times 20 in float, as the scalar form does it.
        const auto log10 = hn::DemoteTo (f, hn::Log10 (d, hn::PromoteTo (d, gain)));
        const auto db = hn::Max (hn::Mul (log10, hn::Set (f, 20.0f)), floor);
        return hn::IfThenElse (hn::Gt (gain, hn::Zero (f)), db, floor);
    });
}

void decibelsToGains (const float* HWY_RESTRICT decibels, float* HWY_RESTRICT gains, int count)
{
    const Doubles d;
    const Floats f;

    forEachVector (decibels, gains, count, [&] (hn::Vec<Floats> db) HWY_ATTR
    {
        // 10 to the power (db * 0.05), the product taken in float as the scalar form does.
        const auto exponent = hn::PromoteTo (d, hn::Mul (db, hn::Set (f, 0.05f)));
        const auto gain = hn::DemoteTo (f, hn::Exp (d, hn::Mul (exponent, hn::Set (d, 2.302585092994045684))));
        return hn::IfThenElse (hn::Gt (db, hn::Set (f, -60.0f)), gain, hn::Zero (f));
    });
}
}
}
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

#include "processor/DecibelKernels.h"
#include "processor/SimdTarget.h"

#include <algorithm>
#include <cmath>

static_assert ((HWY_TARGETS & HWY_SSE4) && (HWY_TARGETS & HWY_AVX2) && (HWY_TARGETS & HWY_AVX3),
               "every SimdTarget needs its compiled form");

namespace
{
void scalarGainsToDecibels (const float* gains, float* decibels, int count)
{
    for (auto i = 0; i < count; ++i)
        decibels[i] = gains[i] > 0.0f ? std::max (-60.0f, std::log10 (gains[i]) * 20.0f) : -60.0f;
}

void scalarDecibelsToGains (const float* decibels, float* gains, int count)
{
    for (auto i = 0; i < count; ++i)
        gains[i] = decibels[i] > -60.0f ? std::pow (10.0f, decibels[i] * 0.05f) : 0.0f;
}
}

void gainsToDecibels (const float* gains, float* decibels, int count) noexcept
{
    formForCurrentTarget (scalarGainsToDecibels,
                          decibel_kernels::N_SSE4::gainsToDecibels,
                          decibel_kernels::N_AVX2::gainsToDecibels,
                          decibel_kernels::N_AVX3::gainsToDecibels) (gains, decibels, count);
}

void decibelsToGains (const float* decibels, float* gains, int count) noexcept
{
    formForCurrentTarget (scalarDecibelsToGains,
                          decibel_kernels::N_SSE4::decibelsToGains,
                          decibel_kernels::N_AVX2::decibelsToGains,
                          decibel_kernels::N_AVX3::decibelsToGains) (decibels, gains, count);
}

#endif
