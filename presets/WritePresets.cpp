// Writes the factory presets into the bundles when the plug-in is built:
//   torvo_write_presets lv2 URI MANIFEST_TEMPLATE BUNDLE_DIR
//     the LV2 bundle's manifest.ttl (the template with the presets listed) and presets.ttl,
//     each preset for both the stereo and the mono plug-in, by the control ports' symbols;
//   torvo_write_presets vst3 VST3_BUNDLE OUTPUT_DIR
//     one NAME.vstpreset per preset, saved through the built VST3 by the SDK's preset
//     writer, as a host saves a preset of its own.
#include "presets/FactoryPresets.h"
#include "processor/TorvoAudioProcessor.h"
#include "processor/TorvoParameters.h"

#include <iostream>

namespace
{
[[noreturn]] void fail (const juce::String& message)
{
    std::cerr << "torvo_write_presets: " << message << '\n';
    std::exit (1);
}

void write (const juce::File& file, const juce::String& text)
{
    if (! file.getParentDirectory().createDirectory() || ! file.replaceWithText (text, false, false, "\n"))
        fail ("cannot write " + file.getFullPathName());
}

juce::String presetUri (const juce::String& pluginUri, const FactoryPreset& preset)
{
    return pluginUri + "#preset-" + presetSlug (preset);
}

// A Turtle decimal: always with a point, so readers take it as a number with a fraction.
juce::String decimal (float value)
{
    const auto text = juce::String (value);
    return text.containsChar ('.') ? text : text + ".0";
}

juce::String appliesTo (const juce::String& pluginUri)
{
    return "\tlv2:appliesTo <" + pluginUri + "> , <" + pluginUri + "#mono> ;\n";
}

void writeLv2 (const juce::String& pluginUri, const juce::File& manifestTemplate, const juce::File& bundle)
{
    const TorvoAudioProcessor processor;

    auto manifest = manifestTemplate.loadFileAsString();
    if (manifest.isEmpty())
        fail ("cannot read " + manifestTemplate.getFullPathName());
    manifest = manifest.replace ("@prefix rdfs:", "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n@prefix rdfs:");

    juce::String presets = "@prefix lv2:  <http://lv2plug.in/ns/lv2core#> .\n"
                           "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                           "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n";
    for (const auto& preset : factoryPresets)
    {
        const auto uri = presetUri (pluginUri, preset);
        manifest << "\n<" << uri << ">\n\ta pset:Preset ;\n" << appliesTo (pluginUri)
                 << "\trdfs:label \"" << preset.name << "\" ;\n\trdfs:seeAlso <presets.ttl> .\n";

        presets << "\n<" << uri << ">\n\ta pset:Preset ;\n" << appliesTo (pluginUri)
                << "\trdfs:label \"" << preset.name << "\" ;\n\trdfs:comment \"" << preset.purpose << "\" ;\n\tlv2:port ";
        for (size_t i = 0; i < preset.values.size(); ++i)
        {
            const auto* id = TorvoParameters::allIds[i];
            const auto& parameter = *processor.parameters.getParameter (id);
            presets << (i == 0 ? "[\n" : " , [\n") << "\t\tlv2:symbol \"" << juce::String (id).toLowerCase() << "\" ;\n"
                    << "\t\tpset:value " << decimal (plainValueOf (parameter, preset.values[i])) << "\n\t]";
        }
        presets << " .\n";
    }
    write (bundle.getChildFile ("manifest.ttl"), manifest);
    write (bundle.getChildFile ("presets.ttl"), presets);
}

std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& bundle)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());
    juce::String error;
    auto plugin = types.isEmpty() ? nullptr : format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
    if (plugin == nullptr)
        fail ("cannot load " + bundle.getFullPathName() + " " + error);
    return plugin;
}

// The SDK's preset file of the plug-in's state, through JUCE's host.
juce::MemoryBlock vstPresetOf (juce::AudioPluginInstance& plugin)
{
    struct PresetTaker final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { preset = client.getPreset(); }
        juce::MemoryBlock preset;
    } taker;
    plugin.getExtensions (taker);
    return taker.preset;
}

void writeVst3 (const juce::File& bundle, const juce::File& outputDir)
{
    for (const auto& preset : factoryPresets)
    {
        // A fresh instance each, so that nothing of one preset's state reaches the next.
        const auto plugin = loadVst3 (bundle);
        const auto& hosted = plugin->getParameters();
        for (size_t i = 0; i < preset.values.size(); ++i)
        {
            auto* parameter = hosted[(int) i];
            parameter->setValueNotifyingHost (parameter->getValueForText (preset.values[i]));
        }
        const auto file = vstPresetOf (*plugin);
        if (file.isEmpty())
            fail ("the plug-in gave no preset for " + juce::String (preset.name));
        if (! outputDir.createDirectory() || ! outputDir.getChildFile (juce::String (preset.name) + ".vstpreset").replaceWithData (file.getData(), file.getSize()))
            fail ("cannot write into " + outputDir.getFullPathName());
    }
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::StringArray args (argv + 1, argc - 1);
    const auto path = [] (const juce::String& text) { return juce::File::getCurrentWorkingDirectory().getChildFile (text); };

    if (args.size() == 4 && args[0] == "lv2")
        writeLv2 (args[1], path (args[2]), path (args[3]));
    else if (args.size() == 3 && args[0] == "vst3")
        writeVst3 (path (args[1]), path (args[2]));
    else
        fail ("usage: torvo_write_presets lv2 URI MANIFEST_TEMPLATE BUNDLE_DIR | vst3 VST3_BUNDLE OUTPUT_DIR");
    return 0;
}
