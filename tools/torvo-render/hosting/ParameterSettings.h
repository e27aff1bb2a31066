#pragma once

#include "Options.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// Sets the hosted plug-in's parameters by their IDs. Every setting is checked first
// (known ID, a number within the range, or one of the choice names), so a bad one
// throws ToolError before any is applied.
void applySettings (juce::AudioPluginInstance&, const std::vector<ParameterSetting>&);
