#pragma once

#include <juce_core/juce_core.h>

// Writes one NAME.vstpreset per factory preset into the folder, each saved through the
// built VST3 bundle by the SDK's preset writer in JUCE's VST3 host, as a host saves a
// preset of its own. Throws std::runtime_error when the bundle does not load or a file
// cannot be written.
void writeVst3Presets (const juce::File& vst3Bundle, const juce::File& folder);
