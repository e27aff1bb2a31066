#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A gain in dB that a host may move while audio plays. A new value is reached in a
// straight line of the linear factor over 20 ms, sample by sample, so that a change adds
// no click; at rest the factor is applied to the whole block at once.
class GainGlide final
{
public:
    // Also the time the compressor's threshold and ratio glide over.
    static constexpr double glideSeconds = 0.02;

    void prepare (double sampleRate) { factor.reset (sampleRate, glideSeconds); }

    // No glide: where play starts, the gain is the host's value from the first sample.
    void jumpTo (float gainDb) noexcept { factor.setCurrentAndTargetValue (juce::Decibels::decibelsToGain (gainDb)); }
    // From wherever the gain is, a glide under way too.
    void glideTo (float gainDb) noexcept { factor.setTargetValue (juce::Decibels::decibelsToGain (gainDb)); }

    void apply (juce::AudioBuffer<float>& buffer) noexcept
    {
        if (factor.isSmoothing())
            factor.applyGain (buffer, buffer.getNumSamples());
        else
            buffer.applyGain (factor.getTargetValue());
    }

private:
    juce::SmoothedValue<float> factor { 1.0f };
};
