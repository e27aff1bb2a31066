// Compiled once per instruction set by Highway's foreach_target, which includes this file
// again for each; the dispatch at the end picks the form that SimdTarget names.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "loudness/TruePeakKernel.cpp"
// SSSE3 has no SimdTarget of its own.
#define HWY_DISABLED_TARGETS HWY_SSSE3
#include <hwy/foreach_target.h>

#include "loudness/TruePeakKernel.h"

#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace true_peak_kernel
{
namespace HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

float largestInterpolatedMagnitude (const float* HWY_RESTRICT samples, int positions,
                                    const float* HWY_RESTRICT coefficients, int taps, int phases)
{
    const hn::ScalableTag<float> f;
    const auto lanes = (int) hn::Lanes (f);

    // Each lane is one position: the sums go down the filter, so no lane waits on another.
    const auto largestAt = [&] (const float* HWY_RESTRICT at) HWY_ATTR
    {
        auto largest = hn::Abs (hn::LoadU (f, at + taps / 2 - 1));
        for (int phase = 0; phase < phases; ++phase)
        {
            const auto* c = coefficients + phase * taps;
            auto sum = hn::Mul (hn::Set (f, c[0]), hn::LoadU (f, at));
            for (int k = 1; k < taps; ++k)
                sum = hn::MulAdd (hn::Set (f, c[k]), hn::LoadU (f, at + k), sum);
            largest = hn::Max (largest, hn::Abs (sum));
        }
        return largest;
    };

    auto largest = hn::Zero (f);
    auto i = 0;
    for (; i + lanes <= positions; i += lanes)
        largest = hn::Max (largest, largestAt (samples + i));

    // A short end goes through a padded copy; the lanes past the end are left out.
    if (i < positions)
    {
        float padded[HWY_MAX_BYTES / sizeof (float) + truePeakMaxTaps] = {};
        for (auto k = 0; k < positions - i + taps - 1; ++k)
            padded[k] = samples[i + k];
        largest = hn::Max (largest, hn::IfThenElseZero (hn::FirstN (f, (size_t) (positions - i)), largestAt (padded)));
    }

    return hn::GetLane (hn::MaxOfLanes (f, largest));
}
}
}
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

#include "processor/SimdTarget.h"

#include <algorithm>
#include <cmath>

namespace
{
float scalarLargestInterpolatedMagnitude (const float* samples, int positions,
                                          const float* coefficients, int taps, int phases)
{
    const auto* centre = samples + taps / 2 - 1;
    auto largest = 0.0f;

    for (int i = 0; i < positions; ++i)
    {
        largest = std::max (largest, std::abs (centre[i]));

        for (int phase = 0; phase < phases; ++phase)
        {
            auto sum = 0.0f;
            for (int k = 0; k < taps; ++k)
                sum += coefficients[phase * taps + k] * samples[i + k];
            largest = std::max (largest, std::abs (sum));
        }
    }

    return largest;
}
}

float largestInterpolatedMagnitude (const float* samples, int positions,
                                    const float* coefficients, int taps, int phases) noexcept
{
    return formForCurrentTarget (scalarLargestInterpolatedMagnitude,
                                 true_peak_kernel::N_SSE4::largestInterpolatedMagnitude,
                                 true_peak_kernel::N_AVX2::largestInterpolatedMagnitude,
                                 true_peak_kernel::N_AVX3::largestInterpolatedMagnitude) (samples, positions, coefficients, taps, phases);
}

#endif
