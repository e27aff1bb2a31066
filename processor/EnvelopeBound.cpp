#include "processor/EnvelopeBound.h"

#include <cmath>

namespace
{
// The slowest release the compressor is ever given, so the bound decays no faster
// than any envelope can.
constexpr double slowestReleaseMs = 200.0;

// Far below the lowest threshold (-48 dB) and far above the subnormal range.
constexpr float negligible = 1.0e-20f;
}

bool EnvelopeBound::update (float blockPeak, int numSamples, double sampleRate) noexcept
{
    // Each envelope step mixes the old envelope with the input magnitude, so it never
    // exceeds the larger of the two; through silence it falls by the release factor.
    if (blockPeak > 0.0f)
        bound = bound > blockPeak ? bound : blockPeak;
    else if (sampleRate > 0.0)
        bound *= (float) std::exp (-2.0 * 3.141592653589793 * 1000.0 * numSamples / (slowestReleaseMs * sampleRate));

    if (bound >= negligible)
        return false;

    bound = 0.0f;
    return true;
}
