/*
 * Feeds seeded noise through a hosted plug-in block by block and tallies what comes back, so that
 * a whole run can be judged from one BlockCheck. Each block is filled, processed in place and then
 * checked on the plug-in's output channels.
 */
#include "HostedProcessing.h"

#include <cmath>

void BlockCheck::add (const juce::AudioBuffer<float>& buffer, int channels)
{
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto x = buffer.getSample (c, i);
            // Non-finite and subnormal samples stay out of the sum, so one NaN cannot spoil rms(),
            // but they still count as samples.
            if (! std::isfinite (x))
                ++nonFinite;
            else if (std::fpclassify (x) == FP_SUBNORMAL)
                ++subnormal;
            else
                sumOfSquares += (double) x * (double) x;
            ++samples;
        }
}

void fillWithNoise (juce::AudioBuffer<float>& buffer, juce::Random& random, float amplitude)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, amplitude * (random.nextFloat() * 2.0f - 1.0f));
}

BlockCheck processNoise (juce::AudioPluginInstance& plugin, int totalSamples, const std::vector<int>& blockSizes,
                         float amplitude, int seed)
{
    const auto channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    // blockSizes must hold at least one entry, here and for the modulo below.
    const auto largest = *std::max_element (blockSizes.begin(), blockSizes.end());
    juce::AudioBuffer<float> storage (channels, juce::jmax (1, largest));
    juce::MidiBuffer midi;
    juce::Random random (seed);
    BlockCheck check;

    for (size_t n = 0, done = 0; (int) done < totalSamples; ++n)
    {
        const auto size = blockSizes[n % blockSizes.size()];
        juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), channels, size);
        fillWithNoise (block, random, amplitude);
        plugin.processBlock (block, midi);
        check.add (block, plugin.getTotalNumOutputChannels());
        // An empty block counts as one, so a list of zeros still ends. The last block is not cut
        // short: 4410 samples in blocks of 128 run as 35 blocks, 4480 samples.
        done += (size_t) juce::jmax (size, 1);
    }

    return check;
}
