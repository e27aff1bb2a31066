#include "processor/Leveller.h"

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

void applyLeveller (juce::AudioBuffer<float>& buffer, float& envelope, float& gainDb, const LevellerSettings& s) noexcept
{
    const auto numSamples = buffer.getNumSamples();

    if (numSamples == 0 || buffer.getNumChannels() == 0)
        return;

    auto* left = buffer.getWritePointer (0);

    if (buffer.getNumChannels() == 1)
    {
        for (int i = 0; i < numSamples; ++i)
            left[i] *= levellerStep (std::abs (left[i]), envelope, gainDb, s);
        return;
    }

    auto* right = buffer.getWritePointer (1);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto factor = levellerStep (juce::jmax (std::abs (left[i]), std::abs (right[i])), envelope, gainDb, s);
        left[i] *= factor;
        right[i] *= factor;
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
