#pragma once

#include "processor/NoiseEstimate.h"
#include "processor/VoiceBand.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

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

// Below the floor the leveller takes the signal for a pause: its level does not count and
// the boost does not rise, so the room keeps the gain of the speech before it and the next
// phrase starts from that gain. A pause that goes on lets the leveller forget: after a
// short hold its level glides to the threshold, which takes the boost back to none, so
// long pauses keep the room's own level and the phrase after one does not start with a
// boost meant for somebody else. The floor is a fixed level, or follows the recording's
// own noise (Auto). Both are compared with the signal in the voice's band, and a pause
// lasts until the signal rises a margin above the floor, so that the room's own swings
// never end it.
struct LevellerFloor
{
    enum class Mode { off, fixed, automatic };

    Mode mode = Mode::off;
    float power = 0.0f;              // a fixed floor as a mean square
    VoiceBandFilter band;            // what the mean square is taken of
    float speechCoefficient = 0.0f;  // the smoothing of the mean square compared with the floor
    float noiseCoefficient = 0.0f;   // Auto: the further smoothing of what the noise estimate takes
    int noiseStretch = 1;            // Auto: the samples of one stretch of the noise estimate
    int holdSamples = 0;             // how long a pause keeps the level before it
    float relaxCoefficient = 0.0f;   // how fast the level then glides to the threshold
    int settleSamples = 0;           // Auto: how long the smoothing takes to settle at the start
};

// FLOOR's value in dB: Off at or below `offDb`, Auto at or above `autoDb`, a fixed level
// between.
LevellerFloor levellerFloor (float floorDb, float offDb, float autoDb, double sampleRate);

struct LevellerSettings
{
    float thresholdDb;
    float maxBoostDb;
    LevellerCoefficients coefficients;
    LevellerFloor floor {};
};

// What the floor keeps track of from sample to sample; made anew when the floor's mode
// changes, so that what was heard under another mode, or long ago, counts for nothing.
struct LevellerPause
{
    LevellerFloor::Mode mode = LevellerFloor::Mode::off;
    std::array<VoiceBandState, 2> band; // channels 0 and 1
    float speechPower = 0.0f; // the mean square that the floor is compared with
    float noisePower = 0.0f;  // Auto: the same, smoothed further for the noise estimate
    NoiseEstimate noise;      // Auto's
    int heardSamples = 0;     // Auto: up to the settling time, before which nothing is the room
    bool paused = false;      // so that a pause ends a margin above the floor, not at it
    int pausedSamples = 0;    // how long the current pause has lasted, up to the hold
};

struct LevellerState
{
    float envelope = 0.0f;    // linear amplitude
    float gainDb = 0.0f;      // the boost
    LevellerPause pause;
};

// Levels channel 0, or channels 0 and 1 linked; further channels pass unchanged. Per sample:
// the envelope follows the detector input (the louder channel's magnitude), the target boost
// is the envelope's shortfall below the threshold in dB, at most maxBoostDb, and the boost
// moves towards it; in a pause below the floor the envelope holds and the boost does not
// rise. The envelope and the boost run sample by sample, exactly; the level in dB and the
// linear factor are taken over runs of samples by the vector kernels.
void applyLeveller (juce::AudioBuffer<float>& buffer, LevellerState& state, const LevellerSettings& s) noexcept;

// The floor in dB that the last sample was held against; -inf when there is none.
float floorDb (const LevellerFloor&, const LevellerState&) noexcept;

// A non-finite sample would leave the state non-finite, locking the leveller for good.
void resetIfNonFinite (LevellerState& state) noexcept;
