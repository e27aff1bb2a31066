/*
 * Decodes a picture and its optional double-size drawing once, at construction, then chooses
 * between them for each drawing context.
 */
#include "SkinImage.h"

namespace
{
juce::Image decode (const void* data, int size)
{
    return data != nullptr && size > 0 ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
}
} // namespace

SkinImage::SkinImage (const void* data, int size, const void* data2x, int size2x)
    : image (decode (data, size)),
      image2x (decode (data2x, size2x))
{
    // A 50 by 150 image keeps only a 100 by 300 partner.
    if (! image.isValid() || image2x.getBounds() != image.getBounds() * 2)
        image2x = {};
}

const juce::Image& SkinImage::forPixelsOf (const juce::Graphics& g) const
{
    return image2x.isValid() && g.getInternalContext().getPhysicalPixelScaleFactor() > 1.0f ? image2x : image;
}
