#pragma once

#include <juce_graphics/juce_graphics.h>

// A skin's picture, decoded for the editor that uses it, with the same drawing at twice its
// size where there is one. Not through JUCE's image cache: its purge timer would go on
// waking the plug-in for seconds after the editor closes.
class SkinImage final
{
public:
    // A larger image that does not decode to twice the size of the first is not used.
    SkinImage (const void* data, int size, const void* data2x = nullptr, int size2x = 0);

    // The picture for the context's pixels: on a screen of more than one pixel per unit,
    // the larger one, which then lands on the screen's pixels about one to one.
    const juce::Image& forPixelsOf (const juce::Graphics&) const;

    bool isValid() const { return image.isValid(); }
    // In units, which are the first image's pixels.
    int getWidth() const { return image.getWidth(); }
    int getHeight() const { return image.getHeight(); }

private:
    juce::Image image, image2x;
};
