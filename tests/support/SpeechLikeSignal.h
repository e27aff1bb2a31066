#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

// Noise shaped like speech: syllables at about 4 per second, grouped into phrases
// with pauses, each phrase at its own level (quiet, loud, middle), as an uneven voice
// recording would be. Deterministic for a given seed.
inline juce::AudioBuffer<float> speechLikeSignal (int channels, double sampleRate, double seconds, int seed = 1)
{
    const auto samples = (int) (sampleRate * seconds);
    juce::AudioBuffer<float> buffer (channels, samples);
    juce::Random random (seed);

    const float phraseLevels[] = { 0.03f, 0.5f, 0.12f, 0.008f, 0.3f };
    const auto phraseSeconds = 2.5;
    const auto pauseSeconds = 0.6;
    const auto syllableHz = 4.0;

    auto lowPassed = 0.0f;
    for (int i = 0; i < samples; ++i)
    {
        const auto t = i / sampleRate;
        const auto phrase = (int) (t / (phraseSeconds + pauseSeconds));
        const auto inPhrase = std::fmod (t, phraseSeconds + pauseSeconds);
        const auto level = inPhrase < phraseSeconds ? phraseLevels[phrase % 5] : 0.0f;
        const auto syllable = (float) std::pow (std::sin (juce::MathConstants<double>::pi * syllableHz * t), 2.0);

        // A gentle low-pass gives the noise a voice-like tilt.
        lowPassed += 0.3f * (random.nextFloat() * 2.0f - 1.0f - lowPassed);
        const auto sample = level * syllable * lowPassed * 2.0f;

        for (int c = 0; c < channels; ++c)
            buffer.setSample (c, i, c == 0 ? sample : sample * 0.9f);
    }

    return buffer;
}
