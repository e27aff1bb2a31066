#pragma once

#include <juce_graphics/juce_graphics.h>

// The pixels on the X display (DISPLAY) within an area, read back from the server:
// whatever each program drew into its windows there, child windows included.
juce::Image grabScreenArea (juce::Rectangle<int> area);
