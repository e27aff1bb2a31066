#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A hosted VST3's settings as a .vstpreset file, written by the SDK's preset writer in
// JUCE's VST3 host; empty for a plug-in of another format.
juce::MemoryBlock vstPresetOf (juce::AudioPluginInstance&);

// Writes one NAME.vstpreset per factory preset into the folder, each saved through the
// built VST3 bundle by the SDK's preset writer in JUCE's VST3 host, as a host saves a
// preset of its own. Throws std::runtime_error when the bundle does not load or a file
// cannot be written.
void writeVst3Presets (const juce::File& vst3Bundle, const juce::File& folder);
