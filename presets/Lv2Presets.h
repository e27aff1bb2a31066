#pragma once

#include <juce_core/juce_core.h>

// Writes the LV2 bundle's manifest.ttl, the template with each factory preset listed, and
// presets.ttl, which gives each preset's control port values by symbol, for both the stereo
// and the mono plug-in. Throws std::runtime_error when a file cannot be read or written.
void writeLv2Presets (const juce::String& pluginUri, const juce::File& manifestTemplate, const juce::File& bundle);
