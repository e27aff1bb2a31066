#pragma once

#include "rendering/FileRender.h"

#include <vector>

// The machine-readable report: one entry per input with its loudness before and after,
// the delivery gain, the settings, the duration and the render speed. The same shape
// for one file or a batch. Written whole or not at all.
void writeReportJson (const juce::File& target, const std::vector<FileResult>&, const Options&);
