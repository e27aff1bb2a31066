#include "hosting/PluginState.h"

#include "files/OutputFiles.h"
#include "ToolError.h"

#include "processor/TorvoParameters.h"

namespace
{
// JUCE's VST3 host keeps the component's block as base64 inside its own XML.
constexpr auto hostTag = "VST3PluginState";
constexpr auto componentTag = "IComponent";

[[noreturn]] void badState (const juce::File& file, const juce::String& problem)
{
    throw ToolError (ExitCode::badInput, ("state file " + file.getFullPathName() + ": " + problem).toStdString());
}
} // namespace

void loadPluginState (juce::AudioPluginInstance& plugin, const juce::File& file)
{
    juce::MemoryBlock block;
    if (! file.existsAsFile() || ! file.loadFileAsData (block))
        badState (file, "cannot read it");

    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (TorvoParameters::stateType))
        badState (file, "not a saved Torvo-One state");

    juce::XmlElement hostState (hostTag);
    hostState.createNewChildElement (componentTag)->addTextElement (block.toBase64Encoding());
    juce::MemoryBlock wrapped;
    juce::AudioProcessor::copyXmlToBinary (hostState, wrapped);
    plugin.setStateInformation (wrapped.getData(), (int) wrapped.getSize());
}

void savePluginState (juce::AudioPluginInstance& plugin, const juce::File& file)
{
    juce::MemoryBlock hostBlock;
    plugin.getStateInformation (hostBlock);

    juce::MemoryBlock component;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), (int) hostBlock.getSize());
    const auto* child = xml != nullptr ? xml->getChildByName (componentTag) : nullptr;
    if (child == nullptr || ! component.fromBase64Encoding (child->getAllSubText()))
        throw ToolError (ExitCode::failed, "the plug-in gave no state to save");

    writeWhole (file, component);
}
