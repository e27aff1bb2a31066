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

    const auto detectedDb = juce::Decibels::gainToDecibels (envelope, -60.0f);
    const auto targetDb = detectedDb < s.thresholdDb ? juce::jmin (s.thresholdDb - detectedDb, s.maxBoostDb) : 0.0f;

    gainDb += (targetDb - gainDb) * s.coefficients.gain;
    return juce::Decibels::decibelsToGain (gainDb, -60.0f);
}

// Levels channel 0, or channels 0 and 1 linked; further channels pass unchanged.
void applyLeveller (juce::AudioBuffer<float>& buffer, float& envelope, float& gainDb, const LevellerSettings& s) noexcept;

// Keeps the state out of subnormal and non-finite numbers between blocks. Values this
// small have no effect on the output; non-finite ones would lock the leveller for good.
void settleLevellerState (float& envelope, float& gainDb) noexcept;
