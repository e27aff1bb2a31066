// The factory .vstpreset files, loaded through JUCE's VST3 host as a host loads a preset.
#include "HostedPlugin.h"
#include "presets/FactoryPresets.h"
#include "processor/TorvoAudioProcessor.h"
#include "processor/TorvoParameters.h"

#include <gtest/gtest.h>

namespace
{
// As a host applies a .vstpreset: through the SDK's preset reader, in JUCE's VST3 host.
bool loadPresetFile (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& file)
{
    // getExtensions calls back the visit method that fits the plug-in's format. For anything but a
    // VST3 this override is not called and loaded stays false, so the load counts as failed. The
    // file is held by reference, which is enough because the visitor does not outlive this
    // function.
    struct PresetGiver final : juce::ExtensionsVisitor
    {
        explicit PresetGiver (const juce::MemoryBlock& f) : file (f) {}
        void visitVST3Client (const VST3Client& client) override { loaded = client.setPreset (file); }
        const juce::MemoryBlock& file;
        bool loaded = false;
    } giver (file);
    plugin.getExtensions (giver);
    return giver.loaded;
}
} // namespace

TEST (PresetFiles, EachLoadsIntoTheValuesOfItsPresetAndNothingElseIsThere)
{
    const juce::File folder (TORVO_VST3_PRESETS_DIR);
    juce::StringArray files;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        files.add (file.getFileName());
    // Directory order is unspecified, so both lists are sorted the same way. Comparing them whole
    // then finds a missing file as well as an extra one.
    files.sort (false);
    auto expectedFiles = factoryPresetNames();
    for (auto& name : expectedFiles)
        name += ".vstpreset";
    expectedFiles.sort (false);
    EXPECT_EQ (files, expectedFiles);

    // Supplies the parameter ranges and text conversion that turn a preset's texts into the
    // normalised values a host sees.
    const TorvoAudioProcessor reference;
    for (const auto& preset : factoryPresets)
    {
        SCOPED_TRACE (preset.name);
        juce::MemoryBlock data;
        ASSERT_TRUE (folder.getChildFile (juce::String (preset.name) + ".vstpreset").loadFileAsData (data));

        auto plugin = loadHostedPlugin();
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (loadPresetFile (*plugin, data));

        const auto& hosted = plugin->getParameters();
        // One index runs through preset.values, allIds and the hosted parameters, so all three
        // must keep the same order.
        for (size_t i = 0; i < preset.values.size(); ++i)
        {
            const auto& parameter = *reference.parameters.getParameter (TorvoParameters::allIds[i]);
            const auto value = plainValueForText (parameter, preset.values[i]);
            // An empty result means the parameter could not read the preset's text; it must be
            // ruled out before the value is dereferenced.
            ASSERT_TRUE (value.has_value()) << TorvoParameters::allIds[i];
            EXPECT_EQ (hosted[(int) i]->getValue(), parameter.convertTo0to1 (*value)) << TorvoParameters::allIds[i];
        }
        ASSERT_NE (plugin->getBypassParameter(), nullptr);
        EXPECT_EQ (plugin->getBypassParameter()->getValue(), 0.0f) << "a preset leaves the plug-in running";
    }
}
