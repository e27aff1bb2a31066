#include "processor/Leveller.h"

#include "processor/DecibelKernels.h"

#include <cmath>

LevellerCoefficients levellerCoefficients (float lowGainDb, double sampleRate)
{
    const auto m = juce::jlimit (0.0f, 1.0f, lowGainDb / 18.0f);
    const auto w = std::sqrt (m);
    const auto fs = sampleRate > 0.0 ? sampleRate : 44100.0;

    const auto coefficient = [fs, w] (double start, double end)
    {
        const auto t = start + (end - start) * (double) w;
        const auto samples = t * fs;
        return (float) (samples > 0.0 ? 1.0 - std::exp (-1.0 / samples) : 1.0);
    };

    // Times in seconds, from LOW_GAIN 0 dB to 18 dB.
    return { coefficient (0.09, 0.012), coefficient (0.7, 0.09), coefficient (0.03, 0.002) };
}

namespace
{
// Samples per run: long enough for the vector kernels, short enough to stay in registers' reach.
constexpr int chunkSize = 64;

float targetDb (float detectedDb, const LevellerSettings& s) noexcept
{
    return detectedDb < s.thresholdDb ? juce::jmin (s.thresholdDb - detectedDb, s.maxBoostDb) : 0.0f;
}

// The envelopes between which the target depends on the level. Below the band the level is
// at the -60 dB floor or far enough under the threshold for the full boost, above it at or
// over the threshold: either way the target is one constant, and the logarithm can be left
// out. The 0.01 dB margins are far wider than any rounding of the logarithm.
struct TargetBand
{
    float low, high, targetBelow;

    explicit TargetBand (const LevellerSettings& s)
        : low ((float) std::pow (10.0, (juce::jmax (-60.0f, s.thresholdDb - s.maxBoostDb) - 0.01) / 20.0)),
          high ((float) std::pow (10.0, (s.thresholdDb + 0.01) / 20.0)),
          targetBelow (targetDb (-60.0f, s))
    {
    }
};

struct Channels
{
    float* left;
    float* right;  // nullptr for a mono buffer
};

// The envelope over one run; returns whether the targets must be computed from the levels.
bool followEnvelope (Channels io, int n, float& envelope, const LevellerSettings& s, const TargetBand& band,
                     float* envelopes, float* targets) noexcept
{
    const auto attack = s.coefficients.attack, release = s.coefficients.release;
    auto e = envelope;
    auto allBelow = true, allAbove = true;

    for (int i = 0; i < n; ++i)
    {
        const auto x = io.right != nullptr ? juce::jmax (std::abs (io.left[i]), std::abs (io.right[i])) : std::abs (io.left[i]);
        e += (x - e) * (x > e ? attack : release);

        // An envelope of 1e-20 is 400 dB below full scale: nil, and left alone it would
        // decay into subnormal numbers.
        if (e < 1.0e-20f)
            e = 0.0f;

        envelopes[i] = e;
        allBelow &= e < band.low;
        allAbove &= e > band.high;
    }

    envelope = e;

    if (allBelow || allAbove)
    {
        const auto target = allBelow ? band.targetBelow : 0.0f;
        for (int i = 0; i < n; ++i)
            targets[i] = target;
        return false;
    }

    return true;
}

// The boost over one run; returns whether it changed within the run.
bool followTargets (int n, float& gainDb, const LevellerSettings& s, const float* targets, float* gains) noexcept
{
    const auto speed = s.coefficients.gain;
    auto g = gainDb;
    auto changed = false;

    for (int i = 0; i < n; ++i)
    {
        const auto before = g;
        g += (targets[i] - g) * speed;

        // A boost of 1e-10 dB is a factor of exactly 1.0f: nil, and left alone it would
        // decay into subnormal numbers.
        if (g < 1.0e-10f)
            g = 0.0f;

        gains[i] = g;
        changed |= i > 0 && ! (g == before);
    }

    gainDb = g;
    return changed;
}

void levelRun (Channels io, int n, float& envelope, float& gainDb, const LevellerSettings& s, const TargetBand& band) noexcept
{
    float envelopes[chunkSize], targets[chunkSize], gains[chunkSize], factors[chunkSize];

    if (followEnvelope (io, n, envelope, s, band, envelopes, targets))
    {
        gainsToDecibels (envelopes, targets, n);
        for (int i = 0; i < n; ++i)
            targets[i] = targetDb (targets[i], s);
    }

    if (followTargets (n, gainDb, s, targets, gains))
    {
        decibelsToGains (gains, factors, n);
        juce::FloatVectorOperations::multiply (io.left, factors, n);
        if (io.right != nullptr)
            juce::FloatVectorOperations::multiply (io.right, factors, n);
        return;
    }

    // One boost for the whole run: one factor, and none at all for a boost of 0 dB.
    if (gains[0] == 0.0f)
        return;

    float factor;
    decibelsToGains (gains, &factor, 1);
    juce::FloatVectorOperations::multiply (io.left, factor, n);
    if (io.right != nullptr)
        juce::FloatVectorOperations::multiply (io.right, factor, n);
}
}

void applyLeveller (juce::AudioBuffer<float>& buffer, float& envelope, float& gainDb, const LevellerSettings& s) noexcept
{
    const auto numSamples = buffer.getNumSamples();

    if (numSamples == 0 || buffer.getNumChannels() == 0)
        return;

    const Channels all { buffer.getWritePointer (0), buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr };
    const TargetBand band (s);

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const Channels run { all.left + start, all.right != nullptr ? all.right + start : nullptr };
        levelRun (run, juce::jmin (chunkSize, numSamples - start), envelope, gainDb, s, band);
    }
}

void resetIfNonFinite (float& envelope, float& gainDb) noexcept
{
    if (! std::isfinite (envelope) || ! std::isfinite (gainDb))
    {
        envelope = 0.0f;
        gainDb = 0.0f;
    }
}
