#pragma once

#include "rendering/Delivery.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// One --set ID=VALUE, as typed.
struct ParameterSetting
{
    juce::String id, value;
};

// What the command line asks for: one file (INPUT OUTPUT), a batch (--output-dir DIR
// INPUT...), or, with neither, the spoken-word demo.
struct Options
{
    bool help = false;
    juce::File input, output;
    juce::Array<juce::File> inputs;
    juce::File outputDir;
    juce::String format = "wav";
    int bits = 0; // 0: the format's own default
    bool dither = true; // TPDF dither when writing 16 bits
    int jobs = 0; // 0: one per core
    std::optional<DeliveryTarget> delivery;
    juce::File reportJson;
    juce::File bundle;
    int blockSize = 512;
    bool dualMono = false;
    juce::String preset; // a factory preset's name, as the table spells it
    std::vector<ParameterSetting> settings; // the preset's values first, then each --set
    juce::File loadState, saveState;
    juce::File plot, editorPicture;
    juce::File demoDir;
    bool demo = false; // the demo's files: marked as its own, and replaced only if so marked

    bool isBatch() const { return outputDir != juce::File(); }
    bool asksForDemo() const { return ! isBatch() && input == juce::File(); }
};

struct FactoryPreset;

// A preset is its values, set before any --set, which then overrides single values.
std::vector<ParameterSetting> presetSettings (const FactoryPreset&);

// Throws ToolError (bad arguments) with a message naming the offending argument.
Options parseOptions (const juce::StringArray& args, const juce::File& workingDir);

juce::String helpText();
