#pragma once

#include <juce_graphics/juce_graphics.h>

// The whole X display as an image, taken with xwd; invalid if that fails.
juce::Image grabScreen();
