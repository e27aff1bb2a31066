/*
 * Takes the smaller of two gains, one to the loudness target and one to the peak ceiling.
 */
#include "rendering/Delivery.h"

#include <cmath>

DeliveryGain deliveryGain (const Loudness& rendered, const DeliveryTarget& target)
{
    if (! std::isfinite (rendered.integratedLufs))
        return { 0.0, false, true };

    // From -20 LUFS and a -3 dB peak, a -16 target and -1 ceiling give +4 and +2, so +2 is used.
    const auto toTarget = target.lufs - rendered.integratedLufs;
    const auto toCeiling = target.maxTruePeakDb - rendered.truePeakDb;
    if (toTarget <= toCeiling)
        return { toTarget, false };
    return { toCeiling, true };
}
