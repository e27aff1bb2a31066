#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

// Pixel helpers for the skin tests. Images are ARGB and start transparent, so a pixel
// reads back exactly what was drawn on it, premultiplied as JUCE stores it.
namespace skinpixels
{
template <typename Draw>
juce::Image render (int width, int height, Draw&& draw)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    draw (g);
    return image;
}

// The stored (premultiplied) pixel, with no round trip through juce::Colour.
inline juce::uint32 stored (const juce::Image& image, int x, int y)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    return reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y))->getNativeARGB();
}

// What a solid colour leaves on a pixel that it covers fully.
inline juce::uint32 over (juce::uint32 below, juce::Colour colour)
{
    juce::PixelARGB pixel ((juce::uint8) (below >> 24), (juce::uint8) (below >> 16),
                           (juce::uint8) (below >> 8), (juce::uint8) below);
    pixel.blend (colour.getPixelARGB());
    return pixel.getNativeARGB();
}

// The source rectangle of an image placed unscaled with its top left corner at (x, y)
// on a transparent image of the given size, clipped to it.
inline juce::Image placed (int width, int height, const juce::Image& source,
                           juce::Rectangle<int> sourceArea, int x, int y)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (image, juce::Image::BitmapData::writeOnly);

    for (int row = 0; row < sourceArea.getHeight(); ++row)
        for (int column = 0; column < sourceArea.getWidth(); ++column)
            if (juce::isPositiveAndBelow (x + column, width) && juce::isPositiveAndBelow (y + row, height))
                *reinterpret_cast<juce::PixelARGB*> (to.getPixelPointer (x + column, y + row))
                    = *reinterpret_cast<const juce::PixelARGB*> (from.getPixelPointer (sourceArea.getX() + column,
                                                                                        sourceArea.getY() + row));
    return image;
}

// Passes when both images hold the same stored pixels, leaving out those whose centres
// lie within the given distance of the given point; otherwise names the first difference.
inline ::testing::AssertionResult samePixelsAwayFrom (const juce::Image& actual, const juce::Image& expected,
                                                      juce::Point<float> point, float distance)
{
    if (actual.getBounds() != expected.getBounds())
        return ::testing::AssertionFailure() << "sizes differ";

    for (int y = 0; y < actual.getHeight(); ++y)
    {
        for (int x = 0; x < actual.getWidth(); ++x)
        {
            if (juce::Point<float> ((float) x + 0.5f, (float) y + 0.5f).getDistanceFrom (point) <= distance)
                continue;

            if (stored (actual, x, y) != stored (expected, x, y))
                return ::testing::AssertionFailure()
                       << "first difference at (" << x << ", " << y << "): "
                       << juce::String::toHexString ((juce::int64) stored (actual, x, y)) << " instead of "
                       << juce::String::toHexString ((juce::int64) stored (expected, x, y));
        }
    }

    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult samePixels (const juce::Image& actual, const juce::Image& expected)
{
    return samePixelsAwayFrom (actual, expected, {}, -1.0f);
}

inline bool isClear (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (stored (image, x, y) != 0)
                return false;

    return true;
}
} // namespace skinpixels
