// Writes the factory presets into the bundles when the plug-in is built:
//   torvo_write_presets lv2 URI MANIFEST_TEMPLATE BUNDLE_DIR
//   torvo_write_presets vst3 VST3_BUNDLE OUTPUT_DIR
#include "presets/Lv2Presets.h"
#include "presets/Vst3Presets.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <stdexcept>

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::StringArray args (argv + 1, argc - 1);
    const auto path = [] (const juce::String& text) { return juce::File::getCurrentWorkingDirectory().getChildFile (text); };

    try
    {
        if (args.size() == 4 && args[0] == "lv2")
            writeLv2Presets (args[1], path (args[2]), path (args[3]));
        else if (args.size() == 3 && args[0] == "vst3")
            writeVst3Presets (path (args[1]), path (args[2]));
        else
            throw std::runtime_error ("usage: torvo_write_presets lv2 URI MANIFEST_TEMPLATE BUNDLE_DIR | vst3 VST3_BUNDLE OUTPUT_DIR");
    }
    catch (const std::exception& e)
    {
        std::cerr << "torvo_write_presets: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
