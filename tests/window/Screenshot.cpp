/*
 * Runs xwd through the shell to dump the root window into a temporary file, then turns the dump's
 * bytes into an RGB image. Only 24- and 32-bit pixels stored least significant byte first are
 * decoded. A failed command, a short file or another layout gives an invalid image.
 */
#include "Screenshot.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace
{
// xwd writes its header as big-endian 32-bit fields.
juce::uint32 headerField (const juce::MemoryBlock& data, int index)
{
    return juce::ByteOrder::bigEndianInt (static_cast<const char*> (data.getData()) + 4 * index);
}

enum Field { headerSize = 0, width = 4, height = 5, byteOrder = 7, bitsPerPixel = 11, bytesPerLine = 12, colourCount = 19 };

juce::Image decodeXwd (const juce::MemoryBlock& data)
{
    // The size test must come first, because headerField reads without a bounds check. A dump that
    // could not be loaded arrives as an empty block and stops here.
    if (data.getSize() < 100 || headerField (data, byteOrder) != 0)
        return {};

    const auto bytesPerPixel = (size_t) headerField (data, bitsPerPixel) / 8;
    if (bytesPerPixel != 3 && bytesPerPixel != 4)
        return {};

    const auto w = (int) headerField (data, width);
    const auto h = (int) headerField (data, height);
    const auto stride = (size_t) headerField (data, bytesPerLine);
    // The colour map lies between header and pixels at 12 bytes an entry: a 100-byte header and
    // 256 colours put the pixels at 3172.
    const auto pixelsStart = (size_t) headerField (data, headerSize) + 12 * (size_t) headerField (data, colourCount);

    if (data.getSize() < pixelsStart + stride * (size_t) h)
        return {};

    juce::Image image (juce::Image::RGB, w, h, false);
    const auto* pixels = static_cast<const juce::uint8*> (data.getData()) + pixelsStart;

    // Least significant byte first: blue, green, red (and an unused byte at 32 bits).
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Rows are stepped by the stride from the header, since it may exceed w *
            // bytesPerPixel when rows are padded.
            const auto* p = pixels + stride * (size_t) y + bytesPerPixel * (size_t) x;
            image.setPixelAt (x, y, juce::Colour (p[2], p[1], p[0]));
        }

    return image;
}
}

juce::Image grabScreen()
{
    const juce::TemporaryFile file (".xwd");
    const auto command = "xwd -root -silent -out " + file.getFile().getFullPathName().quoted();

    if (std::system (command.toRawUTF8()) != 0)
        return {};

    juce::MemoryBlock data;
    file.getFile().loadFileAsData (data);
    return decodeXwd (data);
}
