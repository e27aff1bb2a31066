#include "processor/BlockLevel.h"

#include <cmath>

namespace
{
// AudioBuffer::getRMSLevel, with the squares added up in eight running sums instead of one:
// the compiler can then vectorise the loop. The sums differ from one running sum only in
// the last digits of a double, far below what a level in dB shows.
float rmsLevel (const juce::AudioBuffer<float>& buffer, int channel)
{
    const auto numSamples = buffer.getNumSamples();

    if (numSamples <= 0 || buffer.hasBeenCleared())
        return 0.0f;

    const auto* samples = buffer.getReadPointer (channel);
    constexpr int ways = 8;
    double partial[ways] {};
    auto i = 0;

    for (; i + ways <= numSamples; i += ways)
        for (int k = 0; k < ways; ++k)
            partial[k] += (double) (samples[i + k] * samples[i + k]);

    for (; i < numSamples; ++i)
        partial[0] += (double) (samples[i] * samples[i]);

    auto sum = 0.0;
    for (const auto p : partial)
        sum += p;

    return (float) std::sqrt (sum / numSamples);
}
}

float blockLevelDb (const juce::AudioBuffer<float>& buffer)
{
    const auto channels = buffer.getNumChannels();

    if (channels == 0)
        return -60.0f;

    auto sum = 0.0f;
    for (int c = 0; c < channels; ++c)
        sum += rmsLevel (buffer, c);

    return juce::Decibels::gainToDecibels (sum / (float) channels, -60.0f);
}
