#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// Opens a mono or stereo WAV or AIFF file; throws ToolError (bad input) naming the problem.
std::unique_ptr<juce::AudioFormatReader> openInput (const juce::File&);

// A 32-bit float WAV that appears at its path only when commit() is called, so a failed
// or interrupted render leaves no half-written file behind.
class OutputWav final
{
public:
    OutputWav (const juce::File& target, double sampleRate, int channels);

    juce::AudioFormatWriter& writer() { return *wavWriter; }
    void commit();

private:
    juce::File target;
    juce::TemporaryFile temp;
    std::unique_ptr<juce::AudioFormatWriter> wavWriter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputWav)
};
