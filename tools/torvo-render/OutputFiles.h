#pragma once

#include <juce_graphics/juce_graphics.h>

// Each output appears whole or not at all: it is written to a temporary file beside
// the target and renamed over it. Throws ToolError (cannot write) on failure.
void writeWhole (const juce::File& target, const juce::MemoryBlock& data);
void writePng (const juce::File& target, const juce::Image&);

// Fails early, before any work, when the target's folder is missing or read-only.
void checkCanWrite (const juce::File& target);

[[noreturn]] void cannotWrite (const juce::File& target);
