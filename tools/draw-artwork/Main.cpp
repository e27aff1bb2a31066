// Draws the control artwork into the given resources folder, the 2x images into its "2x"
// folder, and, if asked, a contact sheet of it:
//   torvo_draw_artwork <resources-dir> [<contact-sheet.png>]

#include "Artwork.h"
#include "ContactSheet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
juce::MemoryBlock encode (const juce::Image& image)
{
    juce::MemoryBlock png;
    juce::MemoryOutputStream stream (png, false);
    juce::PNGImageFormat().writeImageToStream (image, stream);
    stream.flush();
    return png;
}

bool write (const juce::File& file, const juce::MemoryBlock& data)
{
    if (file.replaceWithData (data.getData(), data.getSize()))
        return true;

    std::cerr << "cannot write " << file.getFullPathName() << "\n";
    return false;
}

EncodedArtwork drawArtwork (int scale)
{
    EncodedArtwork art;
    // Hues of the lit segments: green, red and blue; angles are clockwise from the top.
    art.knobLowThreshold = encode (drawKnobFace (1.0f / 3.0f, [] (int angle) { return angle > 0 && angle < 70; }, scale));
    art.knobLowGain = encode (drawKnobFace (0.0f, [] (int angle) { return angle < 0; }, scale));
    art.knobCompThreshold = encode (drawKnobFace (2.0f / 3.0f, [] (int angle) { return angle > 0; }, scale));
    art.faderCap = encode (drawFaderCap (scale));
    art.toggleStrip = encode (drawToggleStrip (scale));
    return art;
}

bool writeArtwork (const juce::File& folder, const EncodedArtwork& art)
{
    const std::pair<const char*, const juce::MemoryBlock*> files[] {
        { "knob_low_threshold.png", &art.knobLowThreshold },
        { "knob_low_gain.png", &art.knobLowGain },
        { "knob_comp_threshold.png", &art.knobCompThreshold },
        { "fader_knob.png", &art.faderCap },
        { "toggle_strip.png", &art.toggleStrip },
    };

    if (! folder.createDirectory())
        return false;

    for (const auto& [name, data] : files)
        if (! write (folder.getChildFile (name), *data))
            return false;

    return true;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc < 2 || argc > 3)
    {
        std::cerr << "usage: torvo_draw_artwork <resources-dir> [<contact-sheet.png>]\n";
        return 2;
    }

    // The skins on the contact sheet need JUCE's GUI singletons.
    juce::ScopedJuceInitialiser_GUI gui;
    const auto here = juce::File::getCurrentWorkingDirectory();
    const auto resources = here.getChildFile (argv[1]);
    const auto art = drawArtwork (1), art2x = drawArtwork (2);

    if (! writeArtwork (resources, art) || ! writeArtwork (resources.getChildFile ("2x"), art2x))
        return 1;

    if (argc == 3 && ! write (here.getChildFile (argv[2]), encode (drawContactSheet (art, art2x))))
        return 1;

    return 0;
}
