#include "processor/TorvoAudioProcessor.h"
#include "processor/StateBlock.h"
#include "processor/TorvoParameters.h"

#include <cmath>
#include <iterator>
#include <set>

namespace
{
// The settings and nothing else: one child with an id and a value per parameter, in the
// order the state holds them.
juce::ValueTree parameterValuesOnly (const juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    juce::ValueTree values (TorvoParameters::stateType);

    for (const auto& child : state)
    {
        const auto id = child["id"].toString();

        if (child.hasType (TorvoParameters::valueType)
            && parameters.getParameter (id) != nullptr
            && ! values.getChildWithProperty ("id", id).isValid())
            values.appendChild (juce::ValueTree (TorvoParameters::valueType, { { "id", id }, { "value", child["value"] } }),
                                nullptr);
    }

    return values;
}

// How many of the parameters, from the first, an earlier release saved, when the state holds
// exactly those, every one of them and none that came later: a whole state of that release.
// Otherwise all of them.
int parametersOfTheReleaseThatSaved (const juce::ValueTree& state)
{
    const auto total = (int) std::size (TorvoParameters::allIds);
    for (const auto count : TorvoParameters::countsSavedByEarlierReleases)
    {
        auto whole = true;
        for (int i = 0; i < total && whole; ++i)
            whole = state.getChildWithProperty ("id", TorvoParameters::allIds[i]).isValid() == (i < count);
        if (whole)
            return count;
    }
    return total;
}

// A parameter named more than once is taken at its last value, as a later line of a
// hand-edited file overrides an earlier one; the earlier children go, so that the next
// save writes each parameter once.
// Children that name no parameter of ours are kept as they came.
void keepTheLastOfEachParameter (juce::ValueTree& restored, juce::AudioProcessorValueTreeState& parameters)
{
    std::set<juce::String> seen;
    for (auto index = restored.getNumChildren(); --index >= 0;)
    {
        const auto id = restored.getChild (index)["id"].toString();
        if (parameters.getParameter (id) != nullptr && ! seen.insert (id).second)
            restored.removeChild (index, nullptr);
    }
}

void writeStateBlock (const juce::ValueTree& state, juce::MemoryBlock& destData)
{
    if (const auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destData);
}
}

void TorvoAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock lock (stateLock);
    auto state = parameters.copyState();

    // The tree takes a parameter's value only when the value changes, so after a restore
    // that moved nothing it still holds the restored text, or no value at all.
    for (auto child : state)
        if (const auto* value = parameters.getRawParameterValue (child["id"].toString()))
            child.setProperty ("value", value->load(), nullptr);

    foreignStateChildren.putBackInto (state);
    writeStateBlock (state, destData);

    // Content a restore took may not be within its limits once written back: an unclosed
    // element gains its closing tag, a character its escape. Then the settings alone are
    // saved, so that the project opens with them again.
    if (parseStateBlock (destData.getData(), (int) destData.getSize()) == nullptr)
        writeStateBlock (parameterValuesOnly (state, parameters), destData);
}

void TorvoAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = parseStateBlock (data, sizeInBytes);

    // Hosts may hand back a root written in another case; accept it. The tree's type is
    // not read here: another thread may be swapping the tree in.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (TorvoParameters::stateType))
        return;

    const juce::ScopedLock lock (stateLock);
    auto restored = juce::ValueTree::fromXml (*xml);
    foreignStateChildren.takeFrom (restored);
    keepTheLastOfEachParameter (restored, parameters);

    // A parameter the saved state does not mention keeps its current value, but for one
    // that came after the release whose whole state this is: that was made without it, so
    // it opens at its default, which sounds as that release did.
    // Left alone, the tree would re-read its default when it appends the missing child.
    const auto savedByRelease = parametersOfTheReleaseThatSaved (restored);
    for (int i = 0; i < getParameters().size(); ++i)
    {
        const auto& ranged = *static_cast<juce::RangedAudioParameter*> (getParameters()[i]);
        const auto& id = ranged.paramID;
        const auto value = i >= savedByRelease ? ranged.convertFrom0to1 (ranged.getDefaultValue())
                                               : parameters.getRawParameterValue (id)->load();

        if (! restored.getChildWithProperty ("id", id).isValid())
            restored.appendChild (juce::ValueTree (TorvoParameters::valueType, { { "id", id }, { "value", value } }), nullptr);
    }

    // A value that is not a number cannot be limited to a range: like a missing child,
    // it leaves the parameter at its current value.
    for (auto child : restored)
        if (const auto* current = parameters.getRawParameterValue (child["id"].toString()))
            if (std::isnan ((double) child["value"]))
                child.setProperty ("value", current->load(), nullptr);

    parameters.replaceState (restored);
}
