#pragma once

#include "processor/NoiseEstimate.h"
#include "processor/VoiceBand.h"

#include <juce_audio_basics/juce_audio_basics.h>

// A slow automatic trim before the chain: it follows the voice's long-term level and
// brings it to the level the thresholds are set for, so that one setting evens a voice
// recorded at any level. It follows a recording (seconds), not a phrase, and only the
// voice: the level it follows is the mean square, in the voice's band, of the 10 ms
// stretches well above the room, so pauses and the room never move it, and a recording of
// the room alone is left as it is.
//
// The trim changes once per 10 ms, counted from the first sample it processes after
// prepare() or after it has let go, whatever the blocks, and each change is a straight line
// of the factor over the next 10 ms: the output does not depend on the host's block size,
// and nothing steps.
class VoiceTrim final
{
public:
    // Where the trim brings the voice's long-term level in the voice's band, in dBFS.
    static constexpr float referenceDb = -30.0f;
    // The most it lifts or lowers, in dB.
    static constexpr float limitDb = 18.0f;

    void prepare (double sampleRate) noexcept;

    // Measures channels 0 and 1 and trims every channel, in place. Not following, the trim
    // goes back to none at the same pace, and then starts afresh.
    void process (juce::AudioBuffer<float>&, bool following) noexcept;

    // The trim in dB that the current 10 ms lead to.
    float trimDb() const noexcept { return currentDb; }
    // No trim and nothing left to ramp: processing would change no sample.
    bool isAtRest() const noexcept { return currentDb == 0.0f && fromFactor == 1.0f && toFactor == 1.0f; }

private:
    void detect (const float* left, const float* right, int numSamples) noexcept;
    void applyRamp (juce::AudioBuffer<float>&, int start, int numSamples) const noexcept;
    void endStretch (bool following) noexcept;
    void forget() noexcept;
    // Takes the stretch's mean square into the room's noise; true when it is voice.
    bool isVoice (float power) noexcept;

    VoiceBandFilter filter;
    VoiceBandState band;
    int stretchLength = 480, stretchFill = 0;
    float stretchSum = 0.0f;
    float heldSample = 0.0f; // the first of a pair that a block's end cut

    // Starts at the first stretch's, so that the room is not taken from a rise out of nothing.
    static constexpr float notYetHeard = -1.0f;
    float smoothedPower = notYetHeard;
    NoiseEstimate room;
    double voicePower = 0.0; // the mean square of the stretches heard as voice
    int voiceStretches = 0;  // how many, up to the averaging window

    float currentDb = 0.0f;
    float fromFactor = 1.0f, toFactor = 1.0f; // the ramp over the current stretch
    bool returning = false; // turned on again before it had let go
};
