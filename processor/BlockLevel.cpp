#include "processor/BlockLevel.h"

#include <cmath>

float blockLevelDb (const juce::AudioBuffer<float>& buffer)
{
    const auto channels = buffer.getNumChannels();

    if (channels == 0)
        return -60.0f;

    auto sum = 0.0f;
    for (int c = 0; c < channels; ++c)
        sum += buffer.getRMSLevel (c, 0, buffer.getNumSamples());

    return juce::Decibels::gainToDecibels (sum / (float) channels, -60.0f);
}

bool containsNonFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const auto* samples = buffer.getReadPointer (c);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (samples[i]))
                return true;
    }

    return false;
}
