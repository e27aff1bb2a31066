#pragma once

#include "Loudness.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

struct RenderJob
{
    juce::AudioFormatReader& reader;
    juce::AudioPluginInstance& plugin;
    juce::AudioFormatWriter& writer;
    int blockSize = 512;
    // The last this many seconds go at the speed of the audio, for an editor that
    // keeps a history in wall-clock time; 0 renders everything as fast as it can.
    double realTimeTailSeconds = 0.0;
    std::function<void (double fractionDone)> onProgress;
};

struct RenderedLoudness
{
    Loudness input, output;
};

// Streams the file through the plug-in block by block, measuring both sides.
// Throws ToolError if the input cannot be read or the output written.
RenderedLoudness render (const RenderJob&);
