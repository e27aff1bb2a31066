#include "editor/TraceKernels.h"
#include "support/ScopedSimdTarget.h"

#include <juce_graphics/juce_graphics.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
struct TraceKernel : SimdTargetTest {};
}

// Every form blends exactly as juce::PixelARGB::blend, over rows of any length and on
// either side of each column's first whole row.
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

            blendWholeCoverage (pixels.data(), fullFrom.data(), count, row, colour.getNativeARGB());
            ASSERT_EQ (pixels, expected) << count << " pixels, row " << row;
        }
    }
}

TORVO_FOR_EACH_SIMD_TARGET (TraceKernel);
