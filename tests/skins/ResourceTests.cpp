#include "BinaryData.h"
#include "SkinPixels.h"

#include <cstring>

namespace
{
struct Resource
{
    const char* dataName;
    const char* fileName;
    const char* data;
    int size;
    int width;
    int height;
};

const Resource resources[] {
    { "knob_low_threshold_png", "knob_low_threshold.png", BinaryData::knob_low_threshold_png, BinaryData::knob_low_threshold_pngSize, 128, 128 },
    { "knob_low_gain_png", "knob_low_gain.png", BinaryData::knob_low_gain_png, BinaryData::knob_low_gain_pngSize, 128, 128 },
    { "knob_comp_threshold_png", "knob_comp_threshold.png", BinaryData::knob_comp_threshold_png, BinaryData::knob_comp_threshold_pngSize, 128, 128 },
    { "fader_knob_png", "fader_knob.png", BinaryData::fader_knob_png, BinaryData::fader_knob_pngSize, 14, 35 },
    { "toggle_strip_png", "toggle_strip.png", BinaryData::toggle_strip_png, BinaryData::toggle_strip_pngSize, 50, 150 },
};

juce::Image decode (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

int alphaAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha();
}
} // namespace

TEST (EmbeddedImages, AreListedInOrderAndFoundByTheirDataName)
{
    ASSERT_EQ (BinaryData::namedResourceListSize, 5);

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto& r = resources[i];
        SCOPED_TRACE (r.dataName);
        EXPECT_STREQ (BinaryData::namedResourceList[i], r.dataName);
        EXPECT_STREQ (BinaryData::originalFilenames[i], r.fileName);
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (r.dataName), r.fileName);

        int size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (r.dataName, size), r.data);
        EXPECT_EQ (size, r.size);
    }
}

TEST (EmbeddedImages, DecodeToTheirSizesWithAnAlphaChannel)
{
    for (const auto& r : resources)
    {
        SCOPED_TRACE (r.dataName);
        const auto image = decode (r.data, r.size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), r.width);
        EXPECT_EQ (image.getHeight(), r.height);
        EXPECT_TRUE (image.hasAlphaChannel());
    }
}

TEST (EmbeddedImages, LookupsOfOtherNamesFindNothing)
{
    // A file name is not a data name.
    for (const char* name : { "toggle_strip.png", "", "toggle_strip", "no_such_png" })
    {
        SCOPED_TRACE (name);
        int size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
        EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename (name), nullptr);
    }

    int size = -1;
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

// The skins draw the images at fixed places, so the artwork must keep its parts there.

TEST (EmbeddedImages, KnobFacesAreOpaqueDiscsWithClearCorners)
{
    for (const auto& r : { resources[0], resources[1], resources[2] })
    {
        SCOPED_TRACE (r.dataName);
        const auto face = decode (r.data, r.size);

        for (auto [x, y] : { std::pair { 64, 64 }, { 64, 3 }, { 3, 64 }, { 124, 64 }, { 64, 124 } })
            EXPECT_EQ (alphaAt (face, x, y), 255) << x << ", " << y;

        for (auto [x, y] : { std::pair { 0, 0 }, { 127, 0 }, { 0, 127 }, { 127, 127 }, { 18, 18 } })
            EXPECT_EQ (alphaAt (face, x, y), 0) << x << ", " << y;
    }
}

TEST (EmbeddedImages, FaderCapMarksItsCentreAndFoot)
{
    const auto cap = decode (BinaryData::fader_knob_png, BinaryData::fader_knob_pngSize);
    const auto brightness = [&cap] (int row) { return cap.getPixelAt (7, row).getPerceivedBrightness(); };

    for (int row = 0; row < 34; ++row)
    {
        EXPECT_NEAR (alphaAt (cap, 0, row), 191, 20) << "row " << row;

        for (int column = 1; column < 14; ++column)
            EXPECT_EQ (alphaAt (cap, column, row), 255) << column << ", " << row;
    }

    EXPECT_LT (brightness (17), 0.5f * brightness (16));
    EXPECT_LT (brightness (18), 0.5f * brightness (19));

    const auto foot = cap.getPixelAt (7, 34);
    EXPECT_NEAR (foot.getAlpha(), 128, 32);
    EXPECT_GT (foot.getRed(), 2 * foot.getGreen());
}

TEST (EmbeddedImages, ToggleFramesKeepToTheirSlotAndDiffer)
{
    const auto strip = decode (BinaryData::toggle_strip_png, BinaryData::toggle_strip_pngSize);
    const juce::Rectangle<int> slot (16, 0, 18, 41);

    for (int frame = 0; frame < 3; ++frame)
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x)
            {
                if (! slot.contains (x, y))
                {
                    ASSERT_EQ (alphaAt (strip, x, 50 * frame + y), 0) << "frame " << frame << " at " << x << ", " << y;
                }
            }

    const auto frameImage = [&strip] (int frame) { return strip.getClippedImage ({ 0, 50 * frame, 50, 50 }); };
    EXPECT_FALSE (skinpixels::samePixels (frameImage (0), frameImage (1)));
    EXPECT_FALSE (skinpixels::samePixels (frameImage (1), frameImage (2)));
    EXPECT_FALSE (skinpixels::samePixels (frameImage (0), frameImage (2)));
}
