#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// One --set ID=VALUE, as typed.
struct ParameterSetting
{
    juce::String id, value;
};

// What the command line asks for. No input file means the spoken-word demo.
struct Options
{
    bool help = false;
    juce::File input, output;
    juce::File bundle;
    int blockSize = 512;
    std::vector<ParameterSetting> settings;
    juce::File loadState, saveState;
    juce::File plot, editorPicture;
    juce::File demoDir;

    bool isDemo() const { return input == juce::File(); }
};

// Throws ToolError (bad arguments) with a message naming the offending argument.
Options parseOptions (const juce::StringArray& args, const juce::File& workingDir);

juce::String helpText();
