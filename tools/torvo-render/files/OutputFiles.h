#pragma once

#include <juce_graphics/juce_graphics.h>

// Each output appears whole or not at all: it is written to a temporary file beside
// the target and renamed over it. Throws ToolError (cannot write) on failure.
void writeWhole (const juce::File& target, const juce::MemoryBlock& data);
void writePng (const juce::File& target, const juce::Image&);

// Fails early, before any work, when the target's folder is missing or read-only, or
// the target is itself a folder, a pipe or a device (which is left as it is).
void checkCanWrite (const juce::File& target);

// False for a pipe, a device or a folder, which reading could block or which no output
// may replace.
bool isRegularFileOrAbsent (const juce::File&);

[[noreturn]] void cannotWrite (const juce::File& target, const juce::String& why = {});

// A temporary file beside its target, renamed over the target by commit() and removed
// if the run ends before that: by an error, or by SIGINT, SIGTERM or SIGHUP (see
// Interruption.h).
class PendingOutput final
{
public:
    explicit PendingOutput (const juce::File& target);
    ~PendingOutput();

    const juce::File& file() const noexcept { return temp; }
    const juce::File& target() const noexcept { return finalFile; }
    void commit();

private:
    juce::File finalFile, temp;
    bool committed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PendingOutput)
};

// Removes every pending output of this run; safe to call from any thread.
void removePendingOutputs();

// The file that a batch writes for an input: the input's name in the output folder,
// with the extension of the format.
juce::File batchOutputFor (const juce::File& input, const juce::File& outputDir, const juce::String& extension);
