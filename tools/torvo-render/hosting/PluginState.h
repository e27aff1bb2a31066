#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in's own state block, as it hands it to a host for the project file, or a
// .vstpreset of this plug-in as VST3 hosts save one. Throws ToolError on an unreadable
// file, one far larger than any state, or one that holds no such state. Returns a line
// for each value the plug-in could not take as it was (out of its range, or not a
// number) and what it took instead, as it does for a host.
juce::StringArray loadPluginState (juce::AudioPluginInstance&, const juce::File&);
void savePluginState (juce::AudioPluginInstance&, const juce::File&);
