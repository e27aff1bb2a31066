#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The upward leveller: an envelope follower on the louder of channels 0 and 1 drives a
// smoothed boost of up to LOW_GAIN dB towards LOW_THRESHOLD. LOW_GAIN also sets its speed.

struct LevellerCoefficients
{
    float attack;
    float release;
    float gain;
};

// Per-block smoothing coefficients: the larger the allowed boost, the faster all three move.
LevellerCoefficients levellerCoefficients (float lowGainDb, double sampleRate);

struct LevellerSettings
{
    float thresholdDb;
    float maxBoostDb;
    LevellerCoefficients coefficients;
};

// One sample: follows the detector input x, moves the boost towards its target,
// and returns the linear factor to apply.
inline float levellerStep (float x, float& envelope, float& gainDb, const LevellerSettings& s) noexcept
{
    envelope += (x - envelope) * (x > envelope ? s.coefficients.attack : s.coefficients.release);

    // An envelope of 1e-20 is 400 dB below full scale, and a boost of 1e-10 dB is a factor
    // of exactly 1.0f: both are nil, and left alone they would decay into subnormal numbers.
    if (envelope < 1.0e-20f)
        envelope = 0.0f;

    const auto detectedDb = juce::Decibels::gainToDecibels (envelope, -60.0f);
    const auto targetDb = detectedDb < s.thresholdDb ? juce::jmin (s.thresholdDb - detectedDb, s.maxBoostDb) : 0.0f;

    gainDb += (targetDb - gainDb) * s.coefficients.gain;

    if (gainDb < 1.0e-10f)
        gainDb = 0.0f;

    return juce::Decibels::decibelsToGain (gainDb, -60.0f);
}

// Levels channel 0, or channels 0 and 1 linked; further channels pass unchanged.
void applyLeveller (juce::AudioBuffer<float>& buffer, float& envelope, float& gainDb, const LevellerSettings& s) noexcept;

// A non-finite sample would leave the state non-finite, locking the leveller for good.
void resetIfNonFinite (float& envelope, float& gainDb) noexcept;
