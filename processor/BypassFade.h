#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The crossfade between the processed signal and the input when bypass is switched: a
// straight line over 10 ms, from wherever the last one stopped, so that neither way
// clicks. Holds the input of the samples that fade, allocated in prepare().
class BypassFade final
{
public:
    static constexpr double fadeSeconds = 0.01;

    void prepare (double sampleRate, int channels);

    // No fade: where play starts, the plug-in is as the host has it from the first sample.
    void jumpTo (bool bypassed) noexcept;
    void setBypassed (bool bypassed) noexcept;

    bool isFading() const noexcept { return remaining > 0; }
    // Where the fade is going, or where it rests.
    bool endsProcessing() const noexcept { return target > 0.0f; }
    // How many of the next samples still fade.
    int fadingSamples (int available) const noexcept { return juce::jmin (remaining, available); }

    // Keeps the input of the first `count` samples, before they are processed.
    void keepInput (const juce::AudioBuffer<float>&, int count) noexcept;
    // Mixes the processed first `count` samples with the input kept, moving the fade on.
    void mix (juce::AudioBuffer<float>&, int count) noexcept;

private:
    juce::AudioBuffer<float> input;
    int length = 1, remaining = 0;
    float processed = 1.0f, target = 1.0f, step = 0.0f; // how much of the processed signal is heard
};
