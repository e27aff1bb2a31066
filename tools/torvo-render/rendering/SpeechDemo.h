#pragma once

#include <juce_core/juce_core.h>

// Writes a spoken-word test file made with espeak-ng: phrases at clearly different
// levels (quiet, loud, middle) with pauses between them, as an uneven voice
// recording would be. Mono, 48 kHz. Throws ToolError if espeak-ng is missing.
void writeSpeechDemo (const juce::File& target);
