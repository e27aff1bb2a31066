#pragma once

#include "ToolError.h"

#include <juce_core/juce_core.h>

// Ends the run on an input that cannot be rendered: exit 3, one line naming the file.
[[noreturn]] inline void badInput (const juce::File& input, const juce::String& problem)
{
    throw ToolError (ExitCode::badInput, ("input " + input.getFullPathName() + ": " + problem).toStdString());
}

// Ends the run on an input that is whole but of a kind the tool does not take (more than
// two channels, a pipe): exit 2, as for an argument the tool does not take.
[[noreturn]] inline void unsupportedInput (const juce::File& input, const juce::String& problem)
{
    throw ToolError (ExitCode::badArguments, ("input " + input.getFullPathName() + ": " + problem).toStdString());
}
