#pragma once

#include <juce_core/juce_core.h>

class OutputAudio;

// Writes a spoken-word test file made with espeak-ng: phrases at clearly different
// levels (quiet, loud, middle) with pauses between them, as an uneven voice
// recording would be. Mono, 48 kHz. Throws ToolError if espeak-ng is missing.
void writeSpeechDemo (const juce::File& target);

// The demo writes into a folder it may share with a user's files: it names itself in
// its audio files and replaces only files that name it.
void markAsDemo (OutputAudio&);
// Throws ToolError (bad arguments) when the file is there and the demo did not make it.
void checkDemoMayReplace (const juce::File&);
