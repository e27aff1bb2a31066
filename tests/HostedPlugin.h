#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads the built Torvo-One.vst3 bundle through JUCE's VST3 host, as a DAW would.
std::unique_ptr<juce::AudioPluginInstance> loadHostedPlugin (double sampleRate = 48000.0, int blockSize = 512);

juce::PluginDescription hostedPluginDescription();

// The plug-in's own state block, taken out of the host's "VST3PluginState" XML.
juce::MemoryBlock componentStateOf (juce::AudioPluginInstance&);

// Hands the plug-in a state block of its own, as a host restoring a project does: inside
// the host's "VST3PluginState" XML, without the wrapper's trailer.
void restoreComponentState (juce::AudioPluginInstance&, const juce::MemoryBlock& componentState);
