#pragma once

#include "loudness/Loudness.h"

// A loudness to deliver at, under a ceiling for the true peak.
struct DeliveryTarget
{
    double lufs = -16.0;
    double maxTruePeakDb = -1.0;
};

struct DeliveryGain
{
    double gainDb = 0.0;
    // The ceiling stopped the gain short of the target.
    bool peakLimited = false;
    // Silence has no loudness to bring anywhere: it is left as it is.
    bool silent = false;
};

// The one static gain that brings audio measured as `rendered` to the target, or as
// near as the true-peak ceiling lets it. Loudness and true peak both move by the gain.
DeliveryGain deliveryGain (const Loudness& rendered, const DeliveryTarget&);
