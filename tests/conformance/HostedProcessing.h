#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// What hosts and validators check of every block a plug-in returns.
struct BlockCheck
{
    int nonFinite = 0;
    int subnormal = 0;
    double sumOfSquares = 0.0;
    long samples = 0;

    void add (const juce::AudioBuffer<float>& buffer, int channels);
    double rms() const { return samples > 0 ? std::sqrt (sumOfSquares / (double) samples) : 0.0; }
};

void fillWithNoise (juce::AudioBuffer<float>& buffer, juce::Random& random, float amplitude);

// Runs noise through the plug-in in blocks of the given sizes, cycling through them,
// until the given number of samples has gone through; checks every block.
BlockCheck processNoise (juce::AudioPluginInstance& plugin, int totalSamples, const std::vector<int>& blockSizes,
                         float amplitude = 0.3f, int seed = 1);
