#pragma once

#include "FileRender.h"

#include <vector>

// Renders every input of a batch into the output folder, --jobs files at a time, each
// with a plug-in instance of its own, under one progress bar. A file that fails is
// reported on stderr and the others go on. The results are in input order. Needs
// JUCE's GUI running; throws ToolError only for problems found before any render.
std::vector<FileResult> runBatch (const Options&);
