#pragma once

#include <juce_graphics/juce_graphics.h>

// An opaque image whose pixels are 32 bits wide, as an X11 window's are: JUCE draws into
// it and copies from it as RGB, which is a plain copy rather than a blend, and code of
// our own can treat each pixel as one 32-bit word, like juce::PixelARGB without alpha.
juce::Image makeWideRgbImage (int width, int height);

// Copies the pixels of one image of 32-bit pixels onto another of the same size.
void copyWidePixels (const juce::Image::BitmapData& from, juce::Image::BitmapData& to);
