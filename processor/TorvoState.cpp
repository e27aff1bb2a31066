#include "processor/TorvoAudioProcessor.h"
#include "processor/TorvoParameters.h"

void TorvoAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void TorvoAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    // Hosts may hand back a root written in another case; accept it. The tree's type is
    // not read here: another thread may be swapping the tree in.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (TorvoParameters::stateType))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);

    // A parameter the saved state does not mention keeps its current value.
    // Left alone, the tree would re-read its default when it appends the missing child.
    for (auto* param : getParameters())
    {
        const auto& id = static_cast<juce::RangedAudioParameter*> (param)->paramID;

        if (! restored.getChildWithProperty ("id", id).isValid())
            restored.appendChild (juce::ValueTree ("PARAM", { { "id", id },
                                                              { "value", parameters.getRawParameterValue (id)->load() } }),
                                  nullptr);
    }

    parameters.replaceState (restored);
}
