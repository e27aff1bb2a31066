#pragma once

#include "files/AudioFiles.h"
#include "Options.h"
#include "rendering/Renderer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// What became of one input: its figures when it rendered, its error when it did not.
struct FileResult
{
    juce::File input, output;
    int exitCode = 0;
    juce::String error;

    Loudness in, out; // out: as delivered, after any delivery gain
    bool measured = true; // false at a rate where loudness is not defined, in and out unset
    std::optional<DeliveryGain> delivery;
    juce::StringPairArray settings; // every parameter as the plug-in showed it
    // Input samples read as 0 because they were not numbers; output samples written as 0
    // for that, and samples held at full scale.
    juce::int64 nonFiniteInputSamples = 0, nonFiniteSamples = 0, clippedSamples = 0;
    bool dithered = false;
    double durationSeconds = 0.0, renderSeconds = 0.0;
};

// The result of an input that was not rendered.
FileResult failedFile (const juce::File& input, const juce::File& output, int exitCode, const juce::String& error);

struct FileJob
{
    juce::File input, output;
    Encoding encoding;
    const Options& options;
    ProgressCallback onProgress;
    // Says something about the file on stderr without ending its render.
    std::function<void (const juce::String&)> warn;
    double realTimeTailSeconds = 0.0;
    // Run on the rendering thread with the plug-in loaded and set up, before the render
    // and after it (the output is then written); what needs the message thread goes
    // there with onMessageThread.
    std::function<void (juce::AudioPluginInstance&)> beforeRender, afterRender;
    // Run on the message thread just before the plug-in goes, whether the render
    // ended well or not.
    std::function<void()> beforeUnload;
};

// Opens the input, loads a plug-in instance of its own and renders through it, then
// applies the delivery gain if one is asked for. Refuses (bad arguments) a delivery gain
// or a plot at a rate where loudness is not defined. Call it from a worker thread beside
// runBesideMessageLoop. Throws ToolError; an output is written whole or not at all.
FileResult renderFile (const FileJob&);

// Loads the plug-in once with the state and settings asked for, so that a bad one
// fails before any file is rendered. Returns a line for each value of the state that
// the plug-in could not take as it was. Call it on the message thread.
juce::StringArray checkPluginSetup (const Options&);
