/*
 * Checks the images embedded in the program at two sizes: how the generated modules list and find
 * them, what they decode to, and where their visible parts lie. Two tables of expectations, one
 * for each scale, feed the tests by index. That index is both the place in the generated list and
 * the way the artwork tests pick an image: 0 to 2 are the knobs, 3 the fader cap, 4 the toggle
 * strip. A row moved in one place therefore has to move in the others.
 */
#include "BinaryData.h"
#include "BinaryData2x.h"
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

// Rows stand in the order of the module's generated list. The strip's 150 rows are three frames of
// 50 by 50, one below the other.
const Resource resources[] {
    { "knob_low_threshold_png", "knob_low_threshold.png", BinaryData::knob_low_threshold_png, BinaryData::knob_low_threshold_pngSize, 128, 128 },
    { "knob_low_gain_png", "knob_low_gain.png", BinaryData::knob_low_gain_png, BinaryData::knob_low_gain_pngSize, 128, 128 },
    { "knob_comp_threshold_png", "knob_comp_threshold.png", BinaryData::knob_comp_threshold_png, BinaryData::knob_comp_threshold_pngSize, 128, 128 },
    { "fader_knob_png", "fader_knob.png", BinaryData::fader_knob_png, BinaryData::fader_knob_pngSize, 14, 35 },
    { "toggle_strip_png", "toggle_strip.png", BinaryData::toggle_strip_png, BinaryData::toggle_strip_pngSize, 50, 150 },
};

// The same drawings at twice the size, under the same names in a module of their own.
const Resource resources2x[] {
    { "knob_low_threshold_png", "knob_low_threshold.png", BinaryData2x::knob_low_threshold_png, BinaryData2x::knob_low_threshold_pngSize, 256, 256 },
    { "knob_low_gain_png", "knob_low_gain.png", BinaryData2x::knob_low_gain_png, BinaryData2x::knob_low_gain_pngSize, 256, 256 },
    { "knob_comp_threshold_png", "knob_comp_threshold.png", BinaryData2x::knob_comp_threshold_png, BinaryData2x::knob_comp_threshold_pngSize, 256, 256 },
    { "fader_knob_png", "fader_knob.png", BinaryData2x::fader_knob_png, BinaryData2x::fader_knob_pngSize, 28, 70 },
    { "toggle_strip_png", "toggle_strip.png", BinaryData2x::toggle_strip_png, BinaryData2x::toggle_strip_pngSize, 100, 300 },
};

// Each set of images with its scale: the places below are in units of the 1x images.
const std::pair<const Resource*, int> imageSets[] { { resources, 1 }, { resources2x, 2 } };

// Goes through JUCE's shared image cache, so the pixels may be shared with other users of the same
// data and must only be read. Data that cannot be decoded gives an invalid image, not an
// exception.
juce::Image decode (const Resource& r)
{
    return juce::ImageCache::getFromMemory (r.data, r.size);
}

// JUCE reads a place outside the image as transparent, so an expected 0 also holds there; the
// images' sizes need their own test.
int alphaAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha();
}
} // namespace

TEST (EmbeddedImages, AreListedInOrderAndFoundByTheirDataName)
{
    // Has to stop the test on failure: the loop runs to the module's count, and a sixth entry
    // would index past the five rows of the table.
    ASSERT_EQ (BinaryData::namedResourceListSize, 5);

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto& r = resources[i];
        SCOPED_TRACE (r.dataName);
        EXPECT_STREQ (BinaryData::namedResourceList[i], r.dataName);
        EXPECT_STREQ (BinaryData::originalFilenames[i], r.fileName);
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (r.dataName), r.fileName);

        // Starts at a value no lookup should give, so that a size left unwritten shows up.
        int size = -1;
        // Both sides are char pointers, so this compares addresses, not bytes: the lookup must
        // return the very array the table names.
        EXPECT_EQ (BinaryData::getNamedResource (r.dataName, size), r.data);
        EXPECT_EQ (size, r.size);
    }
}

TEST (EmbeddedImages, TheLargerDrawingsAreListedUnderTheSameNames)
{
    // Guards the table's five rows against a longer list, as in the test above.
    ASSERT_EQ (BinaryData2x::namedResourceListSize, 5);

    for (int i = 0; i < BinaryData2x::namedResourceListSize; ++i)
    {
        const auto& r = resources2x[i];
        EXPECT_STREQ (BinaryData2x::namedResourceList[i], r.dataName);
        EXPECT_STREQ (BinaryData2x::originalFilenames[i], r.fileName);
    }
}

TEST (EmbeddedImages, DecodeToTheirSizesWithAnAlphaChannel)
{
    for (const auto& [set, scale] : imageSets)
        for (int i = 0; i < 5; ++i)
        {
            const auto& r = set[i];
            SCOPED_TRACE (juce::String (r.dataName) + " at " + juce::String (scale));
            const auto image = decode (r);
            // The checks below mean nothing on an invalid image, so the first one that fails to
            // decode ends the whole test.
            ASSERT_TRUE (image.isValid());
            EXPECT_EQ (image.getWidth(), r.width);
            EXPECT_EQ (image.getHeight(), r.height);
            // Without an alpha channel each pixel would read as opaque, and the clear corners and
            // slots expected below could not exist.
            EXPECT_TRUE (image.hasAlphaChannel());
        }
}

TEST (EmbeddedImages, LookupsOfOtherNamesFindNothing)
{
    // A file name is not a data name.
    for (const char* name : { "toggle_strip.png", "", "toggle_strip", "no_such_png" })
    {
        SCOPED_TRACE (name);
        // Set to -1 so that the 0 expected below proves that a failed lookup writes the size too.
        int size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
        EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename (name), nullptr);
    }

    int size = -1;
    // A null name must give the same answer as an unknown one.
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

// The skins draw the images at fixed places, so the artwork must keep its parts there, at
// either size.

TEST (EmbeddedImages, KnobFacesAreOpaqueDiscsWithClearCorners)
{
    for (const auto& [set, scale] : imageSets)
        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE (juce::String (set[i].dataName) + " at " + juce::String (scale));
            const auto face = decode (set[i]);
            // The last pixel index, 127 at 1x and 255 at 2x. The corners are thus in pixels
            // already and are not scaled again below.
            const auto last = 128 * scale - 1;

            // The centre and four points near the rim, in 1x units: 124 becomes pixel 248 at 2x.
            for (auto [x, y] : { std::pair { 64, 64 }, { 64, 3 }, { 3, 64 }, { 124, 64 }, { 64, 124 } })
                EXPECT_EQ (alphaAt (face, x * scale, y * scale), 255) << x << ", " << y;

            // The point (18, 18) is 46 units from the centre on both axes, about 65 along the
            // diagonal, so just outside a disc of radius 64.
            for (auto [x, y] : { std::pair { 0, 0 }, { last, 0 }, { 0, last }, { last, last }, { 18 * scale, 18 * scale } })
                EXPECT_EQ (alphaAt (face, x, y), 0) << x << ", " << y;
        }
}

TEST (EmbeddedImages, FaderCapMarksItsCentreAndFoot)
{
    for (const auto& [set, scale] : imageSets)
    {
        SCOPED_TRACE (scale);
        const auto cap = decode (set[3]);
        // A row of units: its pixel rows at this scale, down the middle of the cap.
        const auto brightness = [&cap, scale = scale] (int row)
        {
            auto sum = 0.0f;
            // Column 7 is the middle of the 14 units. At 2x, row 17 averages pixel rows 34 and 35.
            for (int k = 0; k < scale; ++k)
                sum += cap.getPixelAt (7 * scale, row * scale + k).getPerceivedBrightness();
            return sum / (float) scale;
        };

        // Covers 34 of the cap's 35 unit rows; the last one is the foot, checked separately below.
        for (int y = 0; y < 34 * scale; ++y)
        {
            // The leftmost unit column is about three quarters opaque, with alpha from 171 to 211
            // accepted.
            for (int x = 0; x < scale; ++x)
                EXPECT_NEAR (alphaAt (cap, x, y), 191, 20) << x << ", " << y;

            for (int x = scale; x < 14 * scale; ++x)
                EXPECT_EQ (alphaAt (cap, x, y), 255) << x << ", " << y;
        }

        // Rows 17 and 18 form a dark line: each must be less than half as bright as the row on its
        // outer side.
        EXPECT_LT (brightness (17), 0.5f * brightness (16));
        EXPECT_LT (brightness (18), 0.5f * brightness (19));

        for (int k = 0; k < scale; ++k)
        {
            // The foot is unit row 34, which at 2x is pixel rows 68 and 69: about half transparent
            // and clearly red.
            const auto foot = cap.getPixelAt (7 * scale, 34 * scale + k);
            EXPECT_NEAR (foot.getAlpha(), 128, 32);
            EXPECT_GT (foot.getRed(), 2 * foot.getGreen());
        }
    }
}

TEST (EmbeddedImages, ToggleFramesKeepToTheirSlotAndDiffer)
{
    for (const auto& [set, scale] : imageSets)
    {
        SCOPED_TRACE (scale);
        const auto strip = decode (set[4]);
        const auto frameSize = 50 * scale;
        // The part of a frame that may hold pixels: x from 16 to 33 and y from 0 to 40 at 1x, x
        // from 32 to 67 and y from 0 to 81 at 2x, since contains leaves out the right and bottom
        // edges.
        const auto slot = juce::Rectangle<int> (16, 0, 18, 41) * scale;

        for (int frame = 0; frame < 3; ++frame)
            for (int y = 0; y < frameSize; ++y)
                for (int x = 0; x < frameSize; ++x)
                {
                    if (! slot.contains (x, y))
                    {
                        // Stops at the first stray pixel, as a shifted drawing would otherwise
                        // report thousands.
                        ASSERT_EQ (alphaAt (strip, x, frameSize * frame + y), 0) << "frame " << frame << " at " << x << ", " << y;
                    }
                }

        // Frame 1 starts at row 50 at 1x and at row 100 at 2x.
        const auto frameImage = [&strip, frameSize] (int frame) { return strip.getClippedImage ({ 0, frameSize * frame, frameSize, frameSize }); };
        EXPECT_FALSE (skinpixels::samePixels (frameImage (0), frameImage (1)));
        EXPECT_FALSE (skinpixels::samePixels (frameImage (1), frameImage (2)));
        EXPECT_FALSE (skinpixels::samePixels (frameImage (0), frameImage (2)));
    }
}
