#pragma once

#include "ToolError.h"

#include <juce_core/juce_core.h>

// Ends the run on an input that cannot be rendered: exit 3, one line naming the file.
[[noreturn]] inline void badInput (const juce::File& input, const juce::String& problem)
{
    throw ToolError (ExitCode::badInput, ("input " + input.getFullPathName() + ": " + problem).toStdString());
}
