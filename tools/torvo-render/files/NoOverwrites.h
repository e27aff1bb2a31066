#pragma once

#include "Options.h"

#include <vector>

// Refuses (bad arguments) a run that would write over what it was given or what it
// writes, before anything is read or written: an output that is an input or that two
// inputs would both render to; a side output
// (--report-json, --plot, --save-state, --editor-picture) that is an input, an audio
// output, another side output or any existing audio file, or whose name is not of its
// kind, as when a shell's wildcard fills the place of a forgotten name. Paths are
// compared after resolving links.
void checkNothingIsOverwritten (const Options& options);

// The audio files a run writes: its output, or in a batch one per input, in input order.
std::vector<juce::File> audioOutputsOf (const Options& options);
