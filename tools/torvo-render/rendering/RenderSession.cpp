/*
 * Runs one render from the first checks to the last extra file. The render works beside the
 * message loop, and its callbacks open the editor, save the state and take the picture at the
 * points where the plug-in is ready for them. The editor and the picture are shared by those
 * callbacks; the plot and the picture are written once the render has succeeded.
 */
#include "rendering/RenderSession.h"

#include "hosting/EditorOnScreen.h"
#include "reporting/LoudnessPlot.h"
#include "hosting/MessageThread.h"
#include "files/OutputFiles.h"
#include "hosting/PluginState.h"
#include "rendering/Progress.h"

namespace
{
// The editor keeps about 16 seconds of history (240 entries, one per 66 ms).
constexpr double editorHistorySeconds = 16.0;
} // namespace

FileResult runRenderSession (const Options& options)
{
    // Before rendering, so that an output that cannot be written fails at once rather than after a
    // long render.
    checkCanWrite (options.output);
    auto encoding = encodingForFile (options.output, options.bits);
    encoding.dither = options.dither;
    for (const auto& file : { options.saveState, options.plot, options.editorPicture })
        if (file != juce::File())
            checkCanWrite (file);

    const auto wantsPicture = options.editorPicture != juce::File();
    std::unique_ptr<EditorOnScreen> editor;
    juce::Image picture;
    ProgressBar progress;

    const FileJob job { options.input, options.output, encoding, options,
                        [&progress] (double done) { progress.update (done); },
                        [&progress] (const juce::String& line) { progress.say (line); },
                        wantsPicture ? editorHistorySeconds : 0.0,
                        [&] (juce::AudioPluginInstance& plugin)
                        {
                            if (! wantsPicture)
                                return;
                            onMessageThread ([&] { editor = std::make_unique<EditorOnScreen> (plugin); });
                            waitForEditorToSettle();
                        },
                        [&] (juce::AudioPluginInstance& plugin)
                        {
                            if (options.saveState != juce::File())
                                onMessageThread ([&] { savePluginState (plugin, options.saveState); });
                            if (editor == nullptr)
                                return;
                            waitForEditorToSettle();
                            // Taken while the editor still exists: the beforeUnload callback
                            // destroys it ahead of the plug-in it shows.
                            onMessageThread ([&] { picture = editor->picture(); });
                        },
                        [&] { editor.reset(); } };

    std::optional<FileResult> result;
    std::exception_ptr failure;
    runBesideMessageLoop ({ [&]
    {
        // Carries any exception over to the calling thread, where it is thrown again once the
        // render's work has ended.
        try
        {
            result = renderFile (job);
        }
        catch (...)
        {
            failure = std::current_exception();
        }
    } });
    // Thrown before finish(), so that a failed render is not shown as 100%.
    if (failure != nullptr)
        std::rethrow_exception (failure);
    progress.finish();

    if (options.plot != juce::File())
        writePng (options.plot, drawLoudnessPlot (result->in, result->out, LoudnessMeter::hopSeconds));
    if (picture.isValid())
        writePng (options.editorPicture, picture);
    return *result;
}
