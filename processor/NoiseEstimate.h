#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The room's noise as the lowest mean square of the last two seconds or so, kept as the
// lowest of each of eight stretches: a pause anywhere in them shows the room, and a room
// that gets noisier is followed within the two seconds.
class NoiseEstimate
{
public:
    static constexpr int stretches = 8;

    // The estimate before it has heard anything: a quiet room's, -60 dBFS.
    static constexpr float starting = 1.0e-6f;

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
    std::array<float, stretches> lowest { starting, starting, starting, starting, starting, starting, starting, starting };
    float lowestOfStretches = starting, current = starting;
    int next = 0, samplesInStretch = 0;
};
