#pragma once

#include <juce_graphics/juce_graphics.h>

// An embedded picture, decoded for the editor that uses it. Not through JUCE's image cache:
// its purge timer would go on waking the plug-in for seconds after the editor closes.
inline juce::Image decodeSkinImage (const void* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}
