#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <optional>

// The factory presets: a full set of the parameters for each common voice job, chosen
// by measuring how evenly each levels voice material (bench/PresetMaterial.cpp). The LV2
// bundle's presets and the .vstpreset files are written from this table when the plug-in
// is built, and torvo-render's --preset reads it, so every host and the renderer agree.
struct FactoryPreset
{
    const char* name;
    const char* purpose;
    std::array<const char*, 10> values; // as host texts, in the parameters' host order
};

inline constexpr FactoryPreset factoryPresets[] = {
    { "Interview", "two voices at uneven distances from the microphone: lifts the far one, holds the near one",
      { "0", "12", "-30", "-24", "Hard", "Fast", "Slow", "0", "Auto", "Auto" } },
    { "Narration", "one voice whose level drifts as the speaker moves or tires",
      { "0", "18", "-25.5", "-23.5", "Hard", "Slow", "Slow", "1.5", "Auto", "Auto" } },
    { "Voice-over", "one close voice made dense, its bursts held by the limiter",
      { "0", "18", "-18", "-18", "Limiter", "Slow", "Slow", "-3", "Auto", "Auto" } },
    { "Gentle", "light evening out that keeps most of the voice's dynamics and the room quiet",
      { "0", "6", "-30", "-18", "Soft", "Slow", "Slow", "0", "Auto", "Auto" } },
};

// The preset of that name in any letter case, or none.
const FactoryPreset* findFactoryPreset (const juce::String& name);

juce::StringArray factoryPresetNames();

// The name as it appears in a URI: "Voice-over" -> "voice-over".
juce::String presetSlug (const FactoryPreset&);

// A parameter's plain value (a choice's index) for a preset's text: none unless the text
// is exactly the parameter's own text for a value ("Hard", "Off"), or a plain number
// within a parameter's range.
std::optional<float> plainValueForText (const juce::RangedAudioParameter&, const juce::String& text);

// Sets these parameters, in host order, to the preset's values.
void applyFactoryPreset (const FactoryPreset&, const juce::Array<juce::AudioProcessorParameter*>&);
