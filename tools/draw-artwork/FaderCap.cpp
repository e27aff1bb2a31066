#include "Artwork.h"

namespace
{
constexpr int width = 14;
constexpr int height = 35;
constexpr int lastCapRow = 33;

// Light across the face of the cap: bevelled sides, the brightest band left of the middle.
constexpr float columnLight[width] { 0.40f, 0.66f, 0.84f, 0.95f, 1.00f, 0.99f, 0.97f,
                                     0.95f, 0.93f, 0.90f, 0.85f, 0.77f, 0.60f, 0.36f };

// Light at a place across the cap, in columns (0 the middle of the first): the columns'
// light, and between their middles a blend of the two, which a larger image shows.
float lightAcross (float column)
{
    const auto clamped = juce::jlimit (0.0f, (float) (width - 1), column);
    const auto left = (int) clamped;
    const auto right = juce::jmin (left + 1, width - 1);
    const auto between = clamped - (float) left;
    return columnLight[left] * (1.0f - between) + columnLight[right] * between;
}

// Down the cap: each half is a face tilted towards the light above, brighter at its top.
// The half is the row's; the place within it may lie between rows.
float faceLight (int row, float place)
{
    return row < 17 ? 1.10f - 0.012f * place
                    : 1.00f - 0.012f * (place - 19.0f);
}

// Edges and grooves: a bevel at each end, pairs of dark and light grooves, and the dark
// centre line on rows 17 and 18 between two bright edges.
float detailLight (int row)
{
    switch (row)
    {
        case 0:  return 1.22f;
        case 1:  return 1.08f;
        case 4: case 8: case 12: case 22: case 26: case 30: return 0.52f;
        case 5: case 9: case 13: case 23: case 27: case 31: return 1.14f;
        case 16: case 19: return 1.18f;
        case 17: case 18: return 0.16f;
        case 32: return 0.80f;
        case 33: return 0.56f;
        default: return 1.0f;
    }
}

// Brushed metal: a slight, fixed unevenness from one row of pixels to the next.
float brushing (int pixelRow)
{
    juce::Random random (0x7041 + pixelRow);
    return 1.0f + 0.03f * (random.nextFloat() - 0.5f);
}

// The place of a pixel's middle, in units whose 0 is the middle of the first 1x pixel.
float placeOf (int pixel, int scale)
{
    return ((float) pixel + 0.5f) / (float) scale - 0.5f;
}

juce::Colour metal (float light)
{
    const juce::Colour base (0xffb6bcc5);
    const auto scale = [light] (juce::uint8 c) { return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((float) c * light)); };
    return juce::Colour (scale (base.getRed()), scale (base.getGreen()), scale (base.getBlue()));
}
} // namespace

juce::Image drawFaderCap (int scale)
{
    auto image = blankArtwork (width, height, scale);
    juce::Graphics g (image);

    // Pixel by pixel: the grooves and edges keep to whole rows of the 1x cap, the light
    // across it and the brushing are as fine as the image's pixels.
    for (int y = 0; y < (lastCapRow + 1) * scale; ++y)
    {
        const auto row = y / scale;

        for (int x = 0; x < width * scale; ++x)
        {
            // The leftmost column is three quarters opaque, softening the cap's shadow side.
            const auto alpha = x / scale == 0 ? 0.75f : 1.0f;
            const auto light = lightAcross (placeOf (x, scale)) * faceLight (row, placeOf (y, scale)) * detailLight (row) * brushing (y);
            g.setColour (metal (light).withAlpha (alpha));
            g.fillRect (x, y, 1, 1);
        }
    }

    // A faint red line along the foot of the cap.
    g.setColour (juce::Colour (0xffd03a3a).withAlpha (0.5f));
    g.fillRect (0, (lastCapRow + 1) * scale, width * scale, scale);
    return image;
}
