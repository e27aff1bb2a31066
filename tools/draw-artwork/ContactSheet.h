#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

// The five images as PNG files, in the order of the embedded resources.
struct EncodedArtwork
{
    juce::MemoryBlock knobLowThreshold, knobLowGain, knobCompThreshold, faderCap, toggleStrip;
};

// One picture for judging the artwork: every 1x image at 4x, then the skins drawing the
// controls as the editor shows them, at 1x and at 2x.
juce::Image drawContactSheet (const EncodedArtwork& art, const EncodedArtwork& art2x);
