#include "editor/TraceKernels.h"
#include "support/ScopedSimdTarget.h"

#include <juce_graphics/juce_graphics.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
struct TraceKernel : SimdTargetTest {};
}

// Every form blends exactly as juce::PixelARGB::blend, over rows of any length and on
// either side of each column's first whole row, in place and into another row.
TEST_P (TraceKernel, BlendsWholeCoverageAsJuceDoes)
{
    juce::Random random (5);
    const auto colour = juce::Colour (0xffd4c84a).withAlpha (0.07f).getPixelARGB();

    for (const auto count : { 1, 7, 16, 33, 692 })
    {
        std::vector<std::uint32_t> pixels ((size_t) count), expected;
        std::vector<int> fullFrom ((size_t) count);
        for (auto i = 0; i < count; ++i)
        {
            pixels[(size_t) i] = 0xff000000u | (std::uint32_t) random.nextInt (0x1000000);
            fullFrom[(size_t) i] = random.nextInt (8);
        }

        for (const auto row : { 0, 3, 7 })
        {
            expected = pixels;
            for (auto i = 0; i < count; ++i)
            {
                if (row >= fullFrom[(size_t) i])
                    reinterpret_cast<juce::PixelARGB*> (&expected[(size_t) i])->blend (colour);
            }

            std::vector<std::uint32_t> copied ((size_t) count, 0x12345678u);
            blendWholeCoverage (pixels.data(), copied.data(), fullFrom.data(), count, row, colour.getNativeARGB());
            ASSERT_EQ (copied, expected) << count << " pixels copied, row " << row;

            blendWholeCoverage (pixels.data(), pixels.data(), fullFrom.data(), count, row, colour.getNativeARGB());
            ASSERT_EQ (pixels, expected) << count << " pixels, row " << row;
        }
    }
}

// A colour by levels, and a row of colours of their own, premultiplied and as
// transparent as a legend's antialiased edges.
TEST_P (TraceKernel, BlendsLevelsAndPixelsAsJuceDoes)
{
    juce::Random random (6);
    const auto colour = juce::Colour (0xffe05a5a).withAlpha (0.85f).getPixelARGB();

    for (const auto count : { 1, 7, 16, 33, 692 })
    {
        std::vector<std::uint32_t> pixels ((size_t) count), sources ((size_t) count);
        std::vector<std::uint8_t> levels ((size_t) count);
        for (auto i = 0; i < count; ++i)
        {
            pixels[(size_t) i] = 0xff000000u | (std::uint32_t) random.nextInt (0x1000000);
            // Runs of 32 levels of nothing, which leave their pixels alone, between others.
            levels[(size_t) i] = (std::uint8_t) ((i / 32) % 2 == 1 || i % 3 == 0 ? 0 : i % 3 == 1 ? 255 : random.nextInt (256));
            sources[(size_t) i] = juce::Colour ((juce::uint32) random.nextInt()).withAlpha ((juce::uint8) levels[(size_t) i])
                                      .getPixelARGB().getNativeARGB();
        }

        auto expected = pixels;
        for (auto i = 0; i < count; ++i)
            reinterpret_cast<juce::PixelARGB*> (&expected[(size_t) i])->blend (colour, levels[(size_t) i]);

        blendLevels (pixels.data(), levels.data(), count, colour.getNativeARGB());
        ASSERT_EQ (pixels, expected) << count << " pixels by levels";

        for (auto i = 0; i < count; ++i)
            reinterpret_cast<juce::PixelARGB*> (&expected[(size_t) i])->blend (*reinterpret_cast<juce::PixelARGB*> (&sources[(size_t) i]));

        blendPixels (pixels.data(), sources.data(), count);
        ASSERT_EQ (pixels, expected) << count << " pixels by pixels";
    }
}

// Every form covers a column's rows with the same levels as the scalar form, for segments
// steep and flat, passing on either side of the pixels, over any run of rows.
TEST_P (TraceKernel, CoversAColumnAsTheScalarFormDoes)
{
    constexpr int rows = 48;
    constexpr float centreX = 10.5f;
    juce::Random random (8);
    auto levelled = 0;

    for (auto trial = 0; trial < 300; ++trial)
    {
        const auto reach = trial % 2 == 0 ? 1.25f : 2.0f;
        std::vector<StrokeSegment> segments;
        juce::Point<float> a (centreX - 4.0f * random.nextFloat() - 1.0f, (float) rows * random.nextFloat());
        for (auto i = 1 + random.nextInt (3); i > 0; --i)
        {
            const juce::Point<float> b (a.x + 3.0f * random.nextFloat(), (float) rows * random.nextFloat());
            const auto along = b - a;
            // Most segments may reach every row; some only a part of them.
            const auto from = random.nextInt (4) == 0 ? random.nextInt (rows / 2) : 0;
            const auto to = random.nextInt (4) == 0 ? rows / 2 + random.nextInt (rows / 2) : rows - 1;
            segments.push_back ({ a.x, a.y, along.x, along.y, 1.0f / (along.x * along.x + along.y * along.y), from, to });
            a = b;
        }

        const auto top = random.nextInt (rows / 2);
        const auto bottom = top + random.nextInt (rows - top);
        std::vector<std::uint8_t> expected (rows + strokeLevelsPadding), actual (expected.size());
        {
            const ScopedSimdTarget scalar (SimdTarget::scalar);
            coverColumn (segments.data(), (int) segments.size(), centreX, reach, reach - 1.0f, top, bottom, expected.data());
        }
        coverColumn (segments.data(), (int) segments.size(), centreX, reach, reach - 1.0f, top, bottom, actual.data());

        ASSERT_TRUE (std::equal (actual.begin() + top, actual.begin() + bottom + 1, expected.begin() + top)) << "trial " << trial;
        levelled += (int) std::count_if (expected.begin() + top, expected.begin() + bottom + 1, [] (auto level) { return level > 0; });
    }

    EXPECT_GT (levelled, 1000);
}

TORVO_FOR_EACH_SIMD_TARGET (TraceKernel);
