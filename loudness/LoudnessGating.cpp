/*
 * Converts between mean-square energy and LUFS and applies the two gates. Blocks are expected to
 * have passed passesAbsoluteGate() already; integrated() and range() add only the relative gate,
 * comparing energies and going to LUFS at the end.
 */
#include "loudness/LoudnessGating.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace loudness_gating
{
namespace
{
// An empty range would divide zero by zero, so both callers return early for one.
double mean (std::vector<double>::const_iterator from, std::vector<double>::const_iterator to)
{
    return std::accumulate (from, to, 0.0) / (double) (to - from);
}

double lufsToEnergy (double lufs)
{
    return std::pow (10.0, (lufs + 0.691) / 10.0);
}
} // namespace

bool passesAbsoluteGate (double energy)
{
    static const auto gate = lufsToEnergy (-70.0);
    return energy >= gate;
}

double lufs (double energy)
{
    if (energy <= 0.0)
        return -std::numeric_limits<double>::infinity();
    return 10.0 * std::log10 (energy) - 0.691;
}

double integrated (const std::vector<double>& blockEnergies)
{
    if (blockEnergies.empty())
        return -std::numeric_limits<double>::infinity();

    // A tenth of the energy is 10 LU down: for 1.0, 1.0 and 0.01 the mean is 0.67 and the gate
    // 0.067, so the 0.01 drops out.
    const auto relativeGate = 0.1 * mean (blockEnergies.begin(), blockEnergies.end());
    double sum = 0.0;
    size_t count = 0;
    for (const auto energy : blockEnergies)
        if (energy >= relativeGate)
        {
            sum += energy;
            ++count;
        }
    // The loudest block is never below the gate, so count is at least one.
    return lufs (sum / (double) count);
}

double range (std::vector<double> shortTermEnergies)
{
    if (shortTermEnergies.empty())
        return 0.0;

    // Both lower_bound and the percentile ranks need ascending order.
    std::sort (shortTermEnergies.begin(), shortTermEnergies.end());
    const auto relativeGate = 0.01 * mean (shortTermEnergies.begin(), shortTermEnergies.end());
    const auto first = std::lower_bound (shortTermEnergies.begin(), shortTermEnergies.end(), relativeGate);
    // With 10 blocks left, the ranks 9.05 and 1.4 truncate to indices 9 and 1; a single block
    // gives a range of 0.
    const auto count = (size_t) (shortTermEnergies.end() - first);

    // The nearest rank of each percentile; the loudest block is never below the gate.
    const auto percentile = [&] (double p) { return *(first + (std::ptrdiff_t) ((double) (count - 1) * p + 0.5)); };
    return lufs (percentile (0.95)) - lufs (percentile (0.10));
}
} // namespace loudness_gating
