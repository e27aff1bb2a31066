#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// A finished run of a command-line program, its two output streams kept apart.
struct ToolRun
{
    int exitCode = -1;
    juce::String out, err;
};

// Runs a program (PATH is searched) with the given arguments and waits for it.
ToolRun runProgram (const juce::StringArray& command);

// Starts it, waits until `ready` says so (asked every 10 ms), sends it the signal and
// waits for it to end.
ToolRun runAndSignal (const juce::StringArray& command, int signal, const std::function<bool()>& ready);

// Runs it on a pseudo-terminal, as a user at a terminal would; both streams arrive in out.
ToolRun runOnTerminal (const juce::StringArray& command);
