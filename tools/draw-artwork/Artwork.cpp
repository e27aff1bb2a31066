#include "Artwork.h"

juce::Image blankArtwork (int width, int height, int scale)
{
    return { juce::Image::ARGB, width * scale, height * scale, true };
}

void drawInUnits (juce::Graphics& g, int scale)
{
    // The 1x images are drawn untransformed, so that their pixels stay as they were.
    if (scale != 1)
        g.addTransform (juce::AffineTransform::scale ((float) scale));
}
