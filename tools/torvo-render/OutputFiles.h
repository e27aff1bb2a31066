#pragma once

#include <juce_graphics/juce_graphics.h>

// Each output appears whole or not at all: it is written to a temporary file beside
// the target and renamed over it. Throws ToolError (cannot write) on failure.
void writeWhole (const juce::File& target, const juce::MemoryBlock& data);
void writePng (const juce::File& target, const juce::Image&);

[[noreturn]] void cannotWrite (const juce::File& target);
