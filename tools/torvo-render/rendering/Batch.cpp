/*
 * Renders a batch on several worker threads that share one counter, one progress bar and one
 * result record. runBatch first prepares the output folder and checks each output, then starts the
 * workers beside the message loop, and each worker takes the next file until none is left.
 * Outcomes go into BatchResults by input index, so the order in which files finish does not
 * matter. A snapshot can be taken at any time and fills the gaps with the stop's exit code.
 */
#include "rendering/Batch.h"

#include "files/NoOverwrites.h"
#include "files/OutputFiles.h"
#include "hosting/MessageThread.h"
#include "rendering/Progress.h"
#include "ToolError.h"

#include <atomic>
#include <mutex>

namespace
{
// One fraction per file; the bar shows their mean.
class BatchProgress final
{
public:
    explicit BatchProgress (size_t files) : done (files, 0.0) {}

    void update (size_t file, double fraction)
    {
        double mean = 0.0;
        {
            const std::lock_guard<std::mutex> guard (lock);
            done[file] = fraction;
            // With four files, two done, one half way and one not begun, the bar gets 2.5 / 4 =
            // 0.625.
            for (const auto d : done)
                mean += d;
        }
        bar.update (mean / (double) done.size());
    }

    ProgressBar bar;

private:
    std::mutex lock;
    std::vector<double> done;
};
} // namespace

BatchResults::BatchResults (const juce::Array<juce::File>& inputs)
    : results ((size_t) inputs.size()), finished ((size_t) inputs.size(), false)
{
    for (size_t i = 0; i < results.size(); ++i)
        results[i].input = inputs[(int) i];
}

void BatchResults::set (size_t index, FileResult result)
{
    const std::lock_guard<std::mutex> guard (lock);
    results[index] = std::move (result);
    finished[index] = true;
}

std::vector<FileResult> BatchResults::snapshot (int stoppedWith) const
{
    const std::lock_guard<std::mutex> guard (lock);
    // The copy and the finished flags are read under one lock, so an entry cannot change between
    // the two.
    auto copy = results;
    for (size_t i = 0; i < copy.size(); ++i)
    {
        if (! finished[i])
        {
            copy[i].exitCode = stoppedWith;
            copy[i].error = "not rendered: the run was stopped";
        }
    }
    return copy;
}

// The record must be built from the same inputs as the options, since the workers store into it by
// input index without a range check.
std::vector<FileResult> runBatch (const Options& options, BatchResults& record)
{
    auto encoding = encodingFor (options.format, options.bits);
    encoding.dither = options.dither;
    const auto outputs = audioOutputsOf (options);

    // Made only once nothing more can refuse the batch, so that a refused one leaves none.
    if (! options.outputDir.isDirectory())
        if (const auto made = options.outputDir.createDirectory(); made.failed())
            cannotWrite (options.outputDir, made.getErrorMessage());
    for (const auto& output : outputs)
        checkCanWrite (output);

    const auto files = outputs.size();
    BatchProgress progress (files);
    std::atomic<size_t> next { 0 };

    const auto worker = [&]
    {
        // The atomic increment gives each index to exactly one worker; a worker ends once its
        // index reaches the file count.
        for (size_t i; (i = next++) < files;)
        {
            const auto& input = options.inputs.getReference ((int) i);
            // Failures are caught per file: an exception leaving a thread's function would end the
            // whole process. A ToolError keeps its own exit code, other standard exceptions count
            // as failed.
            try
            {
                record.set (i, renderFile ({ input, outputs[i], encoding, options,
                                             [&progress, i] (double done) { progress.update (i, done); },
                                             [&progress] (const juce::String& line) { progress.bar.say (line); },
                                             0.0, {}, {}, {} }));
            }
            catch (const ToolError& e)
            {
                record.set (i, failedFile (input, outputs[i], (int) e.code, e.what()));
                progress.bar.say (e.what());
            }
            catch (const std::exception& e)
            {
                record.set (i, failedFile (input, outputs[i], (int) ExitCode::failed, e.what()));
                progress.bar.say (e.what());
            }
            // Failed files count as complete too, so the mean still reaches 1.
            progress.update (i, 1.0);
        }
    };

    const auto jobs = (size_t) (options.jobs > 0 ? options.jobs : juce::SystemStats::getNumCpus());
    // No more threads than files: 8 jobs for 3 files start 3. A job count of zero or less means
    // one per CPU.
    runBesideMessageLoop (std::vector<std::function<void()>> (juce::jmin (jobs, files), worker));
    progress.bar.finish();
    return record.snapshot ((int) ExitCode::failed);
}
