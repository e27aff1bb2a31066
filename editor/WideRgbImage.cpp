/*
 * Backs an RGB juce::Image with its own heap block at four bytes a pixel, rows lying end to end
 * without padding. Software rendering and direct BitmapData access reach the same block, and both
 * announce a change before anything is written.
 */
#include "editor/WideRgbImage.h"

#include <cstring>

namespace
{
class WideRgbPixelData final : public juce::ImagePixelData
{
public:
    WideRgbPixelData (int w, int h)
        : juce::ImagePixelData (juce::Image::RGB, w, h)
    {
        // Cleared to zero. An empty size still gets memory: 0 by 0 allocates one pixel, 4 bytes.
        pixels.allocate ((size_t) lineStride() * (size_t) juce::jmax (1, h), true);
    }

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        sendDataChangeMessage();
        return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (*this));
    }

    void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y, juce::Image::BitmapData::ReadWriteMode mode) override
    {
        const auto offset = (size_t) x * pixelStride + (size_t) y * (size_t) lineStride();
        bitmap.data = pixels + offset;
        // The bytes from pixel (x, y) to the block's end: in a 10 by 5 image, (2, 1) has offset
        // 48, leaving 152 of 200.
        bitmap.size = (size_t) height * (size_t) lineStride() - offset;
        bitmap.pixelFormat = pixelFormat;
        bitmap.lineStride = lineStride();
        bitmap.pixelStride = (int) pixelStride;

        if (mode != juce::Image::BitmapData::readOnly)
            sendDataChangeMessage();
    }

    juce::ImagePixelData::Ptr clone() override
    {
        // The returned Ptr holds the new object by reference count. Equal widths mean equal
        // strides, so one memcpy takes all rows.
        auto* copy = new WideRgbPixelData (width, height);
        std::memcpy (copy->pixels, pixels, (size_t) lineStride() * (size_t) height);
        return *copy;
    }

    std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<juce::SoftwareImageType>(); }

private:
    static constexpr size_t pixelStride = 4;
    int lineStride() const { return (int) pixelStride * juce::jmax (1, width); }

    juce::HeapBlock<juce::uint8> pixels;

    JUCE_LEAK_DETECTOR (WideRgbPixelData)
};
}

juce::Image makeWideRgbImage (int width, int height)
{
    return juce::Image (new WideRgbPixelData (width, height));
}

void copyWidePixels (const juce::Image::BitmapData& from, juce::Image::BitmapData& to)
{
    jassert (from.pixelStride == 4 && to.pixelStride == 4 && from.width == to.width && from.height == to.height);

    // Row by row, since the two line strides may differ.
    for (int y = 0; y < from.height; ++y)
        std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t) from.width * 4);
}
