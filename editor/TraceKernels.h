#pragma once

#include <cstdint>

// Blends one premultiplied ARGB colour, whole, over the pixels of a row that lie at or
// below the first row each column covers whole (fullFrom[i] <= row), as
// juce::PixelARGB::blend does it; the vector forms give the same pixels.
void blendWholeCoverage (std::uint32_t* pixels, const int* fullFrom, int count, int row, std::uint32_t colour) noexcept;
