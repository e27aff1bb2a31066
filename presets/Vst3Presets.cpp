/*
 * Loads the built plug-in anew for each factory preset, sets the preset on its parameters, takes
 * the hosted instance's state as a preset file and writes it out. The first failure throws and
 * leaves the files already written in place.
 */
#include "presets/Vst3Presets.h"

#include "presets/FactoryPresets.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <stdexcept>

namespace
{
std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());
    juce::String error;
    // Only the first type found is loaded; with none, error stays empty and the exception names
    // just the path.
    auto plugin = types.isEmpty() ? nullptr : format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
    if (plugin == nullptr)
        throw std::runtime_error (("cannot load " + bundle.getFullPathName() + " " + error).toStdString());
    return plugin;
}
} // namespace

juce::MemoryBlock vstPresetOf (juce::AudioPluginInstance& plugin)
{
    struct PresetTaker final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { preset = client.getPreset(); }
        juce::MemoryBlock preset;
    } taker;
    // The visitor is called back before getExtensions returns; without a VST3 client the preset
    // stays empty.
    plugin.getExtensions (taker);
    return taker.preset;
}

void writeVst3Presets (const juce::File& vst3Bundle, const juce::File& folder)
{
    if (! folder.createDirectory())
        throw std::runtime_error ("cannot make " + folder.getFullPathName().toStdString());

    for (const auto& preset : factoryPresets)
    {
        // A fresh instance each, so that nothing of one preset's state reaches the next.
        const auto plugin = load (vst3Bundle);
        applyFactoryPreset (preset, plugin->getParameters());
        const auto file = vstPresetOf (*plugin);
        const auto target = folder.getChildFile (juce::String (preset.name) + ".vstpreset");
        // An empty preset is tested first, so that an existing target is then left untouched.
        if (file.isEmpty() || ! target.replaceWithData (file.getData(), file.getSize()))
            throw std::runtime_error ("cannot write " + target.getFullPathName().toStdString());
    }
}
