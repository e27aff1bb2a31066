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

// Levels channel 0, or channels 0 and 1 linked; further channels pass unchanged. Per sample:
// the envelope follows the detector input (the louder channel's magnitude), the target boost
// is the envelope's shortfall below the threshold in dB, at most maxBoostDb, and the boost
// moves towards it. The envelope and the boost run sample by sample, exactly; the level in
// dB and the linear factor are taken over runs of samples by the vector kernels.
void applyLeveller (juce::AudioBuffer<float>& buffer, float& envelope, float& gainDb, const LevellerSettings& s) noexcept;

// A non-finite sample would leave the state non-finite, locking the leveller for good.
void resetIfNonFinite (float& envelope, float& gainDb) noexcept;
