/*
 * Lets tests set and read the processor's parameters in plain units, run a whole signal through
 * it, and make and compare buffers.
 */
#pragma once

#include "processor/TorvoAudioProcessor.h"

inline void setPlain (TorvoAudioProcessor& p, const char* id, float plain)
{
    // The host-facing setter takes a value from 0 to 1, so the parameter's own range converts the
    // plain one. The id must exist, as the pointer is used unchecked.
    auto* param = p.parameters.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (plain));
}

inline float plainValue (TorvoAudioProcessor& p, const char* id)
{
    return p.parameters.getRawParameterValue (id)->load();
}

// Runs a whole signal through the processor in blocks of the given size.
inline juce::AudioBuffer<float> render (TorvoAudioProcessor& p, const juce::AudioBuffer<float>& input, int blockSize)
{
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;

    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        // The last block may be shorter: 1000 samples in blocks of 512 run as 512 and 488.
        const auto length = juce::jmin (blockSize, output.getNumSamples() - start);
        // Refers to output's own memory, so processBlock writes the result in place.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, length);
        p.processBlock (block, midi);
    }

    return output;
}

inline juce::AudioBuffer<float> constantSignal (int channels, int samples, float value)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, samples);
    return buffer;
}

// Sizes come from a, so b needs at least as many channels and samples.
inline float maxAbsDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    auto worst = 0.0f;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            worst = juce::jmax (worst, std::abs (a.getSample (c, i) - b.getSample (c, i)));
    return worst;
}
