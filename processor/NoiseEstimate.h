#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>

// The room's noise as the lowest mean square of the last eight seconds or so, kept as the
// lowest of each of eight stretches: a pause anywhere in them shows the room, a steady
// tone of a few seconds is not taken for it, and a room that gets noisier is followed
// within the eight seconds.
class NoiseEstimate
{
public:
    static constexpr int stretches = 8;

    // Before anything is heard: full scale, so that the first quiet moment is the room.
    static constexpr float unheard = 1.0f;

    // Takes one sample's mean square; `stretchLength` is a stretch's length in samples.
    void add (float power, int stretchLength) noexcept
    {
        current = juce::jmin (current, power);
        if (++samplesInStretch < stretchLength)
            return;

        lowest[next] = current;
        next = (next + 1) % stretches;
        lowestOfStretches = *std::min_element (lowest.begin(), lowest.end());
        current = power;
        samplesInStretch = 0;
    }

    float power() const noexcept { return juce::jmin (current, lowestOfStretches); }

    bool isFinite() const noexcept { return std::isfinite (current) && std::isfinite (lowestOfStretches); }

private:
    std::array<float, stretches> lowest { unheard, unheard, unheard, unheard, unheard, unheard, unheard, unheard };
    float lowestOfStretches = unheard, current = unheard;
    size_t next = 0;
    int samplesInStretch = 0;
};
