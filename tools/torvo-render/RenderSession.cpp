/*
 * Takes one input file through the plug-in, from opening it to writing the results. The audio is
 * processed on a worker thread while the calling thread runs the message loop, and the outcome is
 * read once the worker has been joined. The audio output is committed before the state, plot and
 * picture are written, and an exception during the render skips all four.
 */
#include "RenderSession.h"

#include "AudioFiles.h"
#include "EditorOnScreen.h"
#include "HostedTorvo.h"
#include "LoudnessPlot.h"
#include "OutputFiles.h"
#include "ParameterSettings.h"
#include "PluginState.h"
#include "Progress.h"

#include <atomic>
#include <optional>
#include <thread>

namespace
{
// The editor keeps about 16 seconds of history (240 entries, one per 66 ms).
constexpr double editorHistorySeconds = 16.0;
constexpr int pollMs = 20;

// Renders on a worker thread, as a host's audio thread would, while this (the message)
// thread keeps the plug-in's editor alive.
RenderedLoudness renderBesideMessageLoop (const RenderJob& job)
{
    // The worker writes result or failure before it sets done, and this thread reads them only
    // after the join, so neither needs a lock.
    std::optional<RenderedLoudness> result;
    std::exception_ptr failure;
    std::atomic<bool> done { false };

    std::thread worker ([&]
    {
        try
        {
            result = render (job);
        }
        catch (...)
        {
            // An exception that left the thread's function would end the process, so it is carried
            // to the calling thread and thrown again there.
            failure = std::current_exception();
        }
        done = true;
    });

    while (! done)
        runMessageLoopFor (pollMs);
    worker.join();

    if (failure != nullptr)
        std::rethrow_exception (failure);
    return *result;
}
} // namespace

RenderedLoudness runRenderSession (const Options& options)
{
    const auto reader = openInput (options.input);
    const auto channels = (int) reader->numChannels;
    for (const auto& file : { options.saveState, options.plot, options.editorPicture })
        if (file != juce::File())
            checkCanWrite (file);
    OutputWav output (options.output, reader->sampleRate, channels);

    const auto plugin = loadTorvo (findBundle (options.bundle), reader->sampleRate, options.blockSize, channels);
    if (options.loadState != juce::File())
        loadPluginState (*plugin, options.loadState);
    // Applied after the loaded state, so that loading cannot undo a setting.
    applySettings (*plugin, options.settings);

    const auto wantsPicture = options.editorPicture != juce::File();
    // Declared after plugin, so it is destroyed before the plug-in it was made from.
    std::unique_ptr<EditorOnScreen> editor;
    if (wantsPicture)
        editor = std::make_unique<EditorOnScreen> (*plugin);

    // Updated from the worker thread during the render; finish() runs after that thread has been
    // joined.
    ProgressBar progress;
    const auto loudness = renderBesideMessageLoop ({ *reader, *plugin, output.writer(), options.blockSize,
                                                     wantsPicture ? editorHistorySeconds : 0.0,
                                                     [&progress] (double done) { progress.update (done); } });
    progress.finish();
    plugin->releaseResources();
    output.commit();

    if (options.saveState != juce::File())
        savePluginState (*plugin, options.saveState);
    if (options.plot != juce::File())
        writePng (options.plot, drawLoudnessPlot (loudness.input, loudness.output, LoudnessMeter::hopSeconds));
    if (editor != nullptr)
        writePng (options.editorPicture, editor->picture());

    return loudness;
}
