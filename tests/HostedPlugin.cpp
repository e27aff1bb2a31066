/*
 * Loads the built plug-in bundle through JUCE's VST3 host and reads or replaces the component's
 * state inside the host's XML. Failures to find or load the plug-in are recorded with the test
 * framework and come back as an empty description or a null instance, so callers check the result
 * before using it.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace
{
// The library sits in Torvo-One.vst3/Contents/x86_64-linux/.
juce::String bundlePath()
{
    return juce::File (TORVO_VST3_LIBRARY).getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName();
}
}

juce::PluginDescription hostedPluginDescription()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundlePath());

    if (types.size() != 1)
    {
        ADD_FAILURE() << "expected one plug-in type in " << bundlePath() << ", found " << types.size();
        return {};
    }

    // Returned as a copy, because the array deletes its descriptions when it goes out of scope.
    return *types[0];
}

std::unique_ptr<juce::AudioPluginInstance> loadHostedPlugin (double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (hostedPluginDescription(), sampleRate, blockSize, error);

    if (instance == nullptr)
        ADD_FAILURE() << "could not load the bundle: " << error;

    return instance;
}

juce::MemoryBlock componentStateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (xml == nullptr)
        return {};

    juce::MemoryBlock component;
    // Without this child the result is an empty block, the same as for state that does not parse.
    if (auto* child = xml->getChildByName ("IComponent"))
        component.fromBase64Encoding (child->getAllSubText());
    return component;
}

void restoreComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& componentState)
{
    // The plug-in's current state serves as the template: only the IComponent text changes, and
    // whatever else the XML holds goes back as it was.
    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;

    if (component == nullptr)
    {
        ADD_FAILURE() << "the host's state has no IComponent";
        return;
    }

    // addTextElement appends, so the old text has to go first or both encodings would be read as
    // one.
    component->deleteAllTextElements();
    component->addTextElement (componentState.toBase64Encoding());

    juce::MemoryBlock restored;
    juce::AudioProcessor::copyXmlToBinary (*xml, restored);
    plugin.setStateInformation (restored.getData(), (int) restored.getSize());
}
