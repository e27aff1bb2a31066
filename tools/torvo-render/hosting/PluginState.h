#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in's own state block, as it hands it to a host for the project file.
// Throws ToolError on an unreadable file or one that holds no such state.
void loadPluginState (juce::AudioPluginInstance&, const juce::File&);
void savePluginState (juce::AudioPluginInstance&, const juce::File&);
