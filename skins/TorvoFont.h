#pragma once

#include <juce_graphics/juce_graphics.h>

// The default typeface in the style "Regular" at the given height. JUCE 8 builds it
// from FontOptions; JUCE 7 has no FontOptions and names the default typeface itself.
inline juce::Font regularFont (float height)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions ({}, "Regular", height));
#else
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), "Regular", height);
#endif
}
