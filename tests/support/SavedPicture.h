#pragma once

#include <juce_graphics/juce_graphics.h>

// Writes a picture a test made into the build's artifacts folder as a PNG, for a person to
// look at; false if it could not be written.
inline bool savePicture (const juce::Image& image, const juce::String& fileName)
{
    const auto file = juce::File (TORVO_ARTIFACTS_DIR).getChildFile (fileName);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
}
