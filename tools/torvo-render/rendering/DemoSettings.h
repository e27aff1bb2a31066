#pragma once

#include "Options.h"

#include <juce_core/juce_core.h>

#include <vector>

// The demo shows what the presets are for. Its voice moves between close to the microphone
// and an arm's length away, the job the Narration preset was made for: the demo renders it
// with that preset, and beside it with the defaults and each other preset, unless the user
// chose settings, a preset or a state of their own.
inline constexpr const char* demoPreset = "Narration";

bool demoComparesSettings (const Options&);

// The demo's options with its preset set, as --preset would.
Options withDemoPreset (Options);

// One render of the comparison: a name ("defaults" or a preset's) and its options, which
// write beside the demo's output (speech-defaults.wav, speech-voice-over.wav) and nothing
// else. The demo's own preset is not among them: its render is the demo's output.
struct DemoSetting
{
    juce::String name;
    Options options;
};

std::vector<DemoSetting> demoComparison (const Options& demo);
