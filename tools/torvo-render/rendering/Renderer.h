#pragma once

#include "files/AudioFiles.h"
#include "loudness/Loudness.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

using ProgressCallback = std::function<void (double fractionDone)>;

struct RenderJob
{
    InputAudio& input;
    juce::AudioPluginInstance& plugin;
    OutputAudio& output;
    int blockSize = 512;
    // The last this many seconds go at the speed of the audio, for an editor that
    // keeps a history in wall-clock time; 0 renders everything as fast as it can.
    double realTimeTailSeconds = 0.0;
    ProgressCallback onProgress;
    bool dualMono = false; // a mono file measured as heard from two loudspeakers
};

// Both unset at a rate where loudness is not defined (LoudnessMeter::canMeasureAt).
struct RenderedLoudness
{
    Loudness input, output;
};

// Streams the file through the plug-in block by block, measuring both sides where the
// rate allows.
// Throws ToolError if the input cannot be read or the output written.
RenderedLoudness render (const RenderJob&);

// Copies a file with one fixed gain, measuring what it writes: the delivery level.
Loudness copyWithGain (InputAudio& from, double gainDb, OutputAudio& to, bool dualMono, const ProgressCallback&);
