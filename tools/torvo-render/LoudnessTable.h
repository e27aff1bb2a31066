#pragma once

#include "Loudness.h"

#include <juce_core/juce_core.h>

// The before-and-after table printed at the end of a render, one row per line.
juce::String loudnessTable (const Loudness& input, const Loudness& output);
