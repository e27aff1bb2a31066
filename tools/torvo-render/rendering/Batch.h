#pragma once

#include "rendering/FileRender.h"

#include <mutex>
#include <vector>

// A batch's results as they come in, in input order; safe to read from any thread, so
// that a run stopped midway can still report the files it finished.
class BatchResults final
{
public:
    explicit BatchResults (const juce::Array<juce::File>& inputs);

    void set (size_t index, FileResult);
    // Every file; those not finished as not rendered, with the exit code of the stop.
    std::vector<FileResult> snapshot (int stoppedWith) const;

private:
    mutable std::mutex lock;
    std::vector<FileResult> results;
    std::vector<bool> finished;
};

// Renders every input of a batch into the output folder, --jobs files at a time, each
// with a plug-in instance of its own, under one progress bar. A file that fails is
// reported on stderr and the others go on. The results are in input order. Needs
// JUCE's GUI running; throws ToolError only for problems found before any render.
std::vector<FileResult> runBatch (const Options&, BatchResults&);
