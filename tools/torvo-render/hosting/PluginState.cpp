#include "hosting/PluginState.h"

#include "files/OutputFiles.h"
#include "ToolError.h"

#include "presets/Vst3Presets.h"
#include "processor/StateBlock.h"
#include "processor/TorvoParameters.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <optional>

namespace
{
// JUCE's VST3 host keeps the component's block as base64 inside its own XML.
constexpr auto hostTag = "VST3PluginState";
constexpr auto componentTag = "IComponent";

// A state is under a kilobyte, and the plug-in takes no block over 128 KiB: a file far
// larger is refused before it is read, as it would cost seconds and gigabytes to parse.
constexpr juce::int64 largestStateBytes = 1024 * 1024;

// A .vstpreset: "VST3", a version, the class ID in 32 ASCII characters, then the offset of
// its list of chunks, which names the component's state "Comp".
constexpr size_t presetClassIdAt = 8, presetClassIdLength = 32, presetListOffsetAt = 40;

[[noreturn]] void badState (const juce::File& file, const juce::String& problem)
{
    throw ToolError (ExitCode::badInput, ("state file " + file.getFullPathName() + ": " + problem).toStdString());
}

bool isVstPreset (const juce::MemoryBlock& block)
{
    return block.getSize() >= presetListOffsetAt + 8 && std::memcmp (block.getData(), "VST3", 4) == 0;
}

juce::String presetClassId (const juce::MemoryBlock& preset)
{
    return juce::String (static_cast<const char*> (preset.getData()) + presetClassIdAt, presetClassIdLength);
}

juce::int64 readInt64 (const juce::MemoryBlock& block, size_t at)
{
    return (juce::int64) juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (block.getData()) + at);
}

// The component's state inside a .vstpreset; empty when its chunk list holds none.
juce::MemoryBlock componentChunk (const juce::MemoryBlock& preset)
{
    const auto size = (juce::int64) preset.getSize();
    const auto list = readInt64 (preset, presetListOffsetAt);
    if (list < 0 || list > size - 8 || std::memcmp (static_cast<const char*> (preset.getData()) + list, "List", 4) != 0)
        return {};

    const auto entries = (juce::int64) juce::ByteOrder::littleEndianInt (static_cast<const char*> (preset.getData()) + list + 4);
    constexpr juce::int64 entryBytes = 4 + 8 + 8;
    for (juce::int64 i = 0; i < entries && list + 8 + (i + 1) * entryBytes <= size; ++i)
    {
        const auto entry = (size_t) (list + 8 + i * entryBytes);
        const auto offset = readInt64 (preset, entry + 4), length = readInt64 (preset, entry + 12);
        if (std::memcmp (static_cast<const char*> (preset.getData()) + entry, "Comp", 4) == 0 && offset >= 0 && length >= 0
            && offset <= size && length <= size - offset)
            return { static_cast<const char*> (preset.getData()) + offset, (size_t) length };
    }
    return {};
}

// The state inside a .vstpreset saved from this plug-in.
juce::MemoryBlock stateInPreset (juce::AudioPluginInstance& plugin, const juce::File& file, const juce::MemoryBlock& preset)
{
    const auto own = vstPresetOf (plugin);
    if (! isVstPreset (own) || presetClassId (preset) != presetClassId (own))
        badState (file, "a .vstpreset of another plug-in (class " + presetClassId (preset) + "), not of Torvo-One");
    auto state = componentChunk (preset);
    if (state.isEmpty())
        badState (file, "a damaged .vstpreset: it holds no plug-in state");
    return state;
}

// A parameter's "PARAM" child, not another kind of element that names it.
const juce::XmlElement* parameterChild (const juce::XmlElement& state, const juce::String& id)
{
    for (const auto* child : state.getChildWithTagNameIterator (TorvoParameters::valueType))
        if (child->getStringAttribute ("id") == id)
            return child;
    return nullptr;
}

juce::MemoryBlock componentStateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostBlock;
    plugin.getStateInformation (hostBlock);

    juce::MemoryBlock component;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), (int) hostBlock.getSize());
    const auto* child = xml != nullptr ? xml->getChildByName (componentTag) : nullptr;
    if (child == nullptr || ! component.fromBase64Encoding (child->getAllSubText()))
        throw ToolError (ExitCode::failed, "the plug-in gave no state to save");
    return component;
}

// The whole text a number, and a finite one: what a saved state holds for a value.
std::optional<double> numberIn (const juce::String& text)
{
    const auto utf8 = text.trim().toStdString();
    char* end = nullptr;
    const auto value = std::strtod (utf8.c_str(), &end);
    if (utf8.empty() || end != utf8.c_str() + utf8.size() || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

// Each saved value the plug-in did not take as it was, beyond rounding to its steps.
juce::StringArray valuesNotTaken (juce::AudioPluginInstance& plugin, const juce::XmlElement& saved, const juce::File& file)
{
    const auto taken = [&plugin]
    {
        const auto block = componentStateOf (plugin);
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }();
    if (taken == nullptr)
        return {};

    juce::StringArray warnings;
    const auto& ids = TorvoParameters::allIds;
    for (const auto* child : saved.getChildWithTagNameIterator (TorvoParameters::valueType))
    {
        const auto id = child->getStringAttribute ("id");
        const auto found = std::find_if (std::begin (ids), std::end (ids), [&] (const char* known) { return id == known; });
        const auto* takenChild = parameterChild (*taken, id);
        if (found == std::end (ids) || takenChild == nullptr)
            continue;

        auto& param = *plugin.getParameters()[(int) std::distance (std::begin (ids), found)];
        const auto text = child->getStringAttribute ("value");
        const auto number = numberIn (text);
        const auto rounding = param.isDiscrete() ? 0.5 : 0.05 + 1.0e-6;
        if (number && std::abs (*number - takenChild->getDoubleAttribute ("value")) <= rounding)
            continue;

        warnings.add ("state file " + file.getFullPathName() + ": " + id + " '" + text + "' is "
                      + (number ? "out of its range" : "not a number") + "; the plug-in took " + param.getCurrentValueAsText());
    }
    return warnings;
}
} // namespace

juce::StringArray loadPluginState (juce::AudioPluginInstance& plugin, const juce::File& file)
{
    if (file.getSize() > largestStateBytes)
        badState (file, juce::File::descriptionOfSizeInBytes (file.getSize()) + ", far larger than any Torvo-One state; not read");

    juce::MemoryBlock block;
    if (! file.existsAsFile() || ! isRegularFileOrAbsent (file) || ! file.loadFileAsData (block))
        badState (file, "cannot read it");
    if (isVstPreset (block))
        block = stateInPreset (plugin, file, block);

    // As the plug-in reads it: a block it would ignore is no state of its own.
    const auto xml = parseStateBlock (block.getData(), (int) block.getSize());
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (TorvoParameters::stateType))
        badState (file, "not a saved Torvo-One state");

    juce::XmlElement hostState (hostTag);
    hostState.createNewChildElement (componentTag)->addTextElement (block.toBase64Encoding());
    juce::MemoryBlock wrapped;
    juce::AudioProcessor::copyXmlToBinary (hostState, wrapped);
    plugin.setStateInformation (wrapped.getData(), (int) wrapped.getSize());
    return valuesNotTaken (plugin, *xml, file);
}

void savePluginState (juce::AudioPluginInstance& plugin, const juce::File& file)
{
    writeWhole (file, componentStateOf (plugin));
}
