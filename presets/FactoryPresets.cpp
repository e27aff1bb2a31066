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

float plainValueOf (const juce::RangedAudioParameter& parameter, const char* text)
{
    return parameter.convertFrom0to1 (parameter.getValueForText (text));
}
