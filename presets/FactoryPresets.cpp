#include "presets/FactoryPresets.h"

const FactoryPreset* findFactoryPreset (const juce::String& name)
{
    for (const auto& preset : factoryPresets)
        if (name.equalsIgnoreCase (preset.name))
            return &preset;
    return nullptr;
}

juce::StringArray factoryPresetNames()
{
    juce::StringArray names;
    for (const auto& preset : factoryPresets)
        names.add (preset.name);
    return names;
}

juce::String presetSlug (const FactoryPreset& preset)
{
    return juce::String (preset.name).toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789-");
}

std::optional<float> plainValueForText (const juce::RangedAudioParameter& parameter, const juce::String& text)
{
    // JUCE reads an unknown choice as the first one, and a number out of range as the end
    // of the range: only a text that reads back as itself is taken.
    const auto value = parameter.convertFrom0to1 (parameter.getValueForText (text));
    const auto isItsText = parameter.getText (parameter.convertTo0to1 (value), 64) == text;
    const auto readsBack = parameter.isDiscrete() ? isItsText
                                                  : isItsText || (text.containsOnly ("-.0123456789") && text.getFloatValue() == value);
    return readsBack ? std::optional<float> (value) : std::nullopt;
}

void applyFactoryPreset (const FactoryPreset& preset, const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    jassert (parameters.size() >= (int) preset.values.size());
    for (size_t i = 0; i < preset.values.size(); ++i)
    {
        auto* parameter = parameters[(int) i];
        parameter->setValueNotifyingHost (parameter->getValueForText (preset.values[i]));
    }
}
