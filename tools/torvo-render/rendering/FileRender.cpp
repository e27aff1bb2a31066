/*
 * Renders one input file through its own plug-in instance and gathers the figures for the report.
 * renderFile opens the files, has the plug-in set up on the message thread, streams the audio on
 * the calling thread and commits the output once it is complete. With a delivery gain it takes two
 * passes: the first goes to a scratch file to be measured, the second copies that to the output at
 * the wanted level. checkPluginSetup runs the same set-up without any audio, and HostedInstance
 * sees to the unloading however the render ends.
 */
#include "rendering/FileRender.h"

#include "hosting/HostedTorvo.h"
#include "hosting/MessageThread.h"
#include "hosting/ParameterSettings.h"
#include "hosting/PluginState.h"
#include "rendering/SpeechDemo.h"
#include "ToolError.h"

#include "processor/TorvoParameters.h"

namespace
{
// The delivery gain needs the whole render measured first: the render goes to a
// scratch file, then comes out once more with the gain, which takes about a quarter
// of the time.
constexpr double renderShareWithDelivery = 0.75;

using PluginPointer = std::unique_ptr<juce::AudioPluginInstance>;

// `stateWarnings`, when given, receives what the plug-in made of the state's odd values.
PluginPointer setUpPlugin (const Options& options, double sampleRate, int channels, juce::StringArray* stateWarnings = nullptr)
{
    auto plugin = loadTorvo (findBundle (options.bundle), sampleRate, options.blockSize, channels);
    if (options.loadState != juce::File())
    {
        const auto warnings = loadPluginState (*plugin, options.loadState);
        if (stateWarnings != nullptr)
            *stateWarnings = warnings;
    }
    // After the state, so that a setting given explicitly wins over the value the state holds for
    // the same parameter.
    applySettings (*plugin, options.settings);
    return plugin;
}

juce::StringPairArray settingsOf (juce::AudioPluginInstance& plugin)
{
    juce::StringPairArray settings;
    const auto& params = plugin.getParameters();
    // Names and values are paired by position: parameter i of the plug-in has to be the one at
    // allIds[i], so a reordering on either side would put values under the wrong ids.
    for (int i = 0; i < (int) std::size (TorvoParameters::allIds); ++i)
        settings.set (TorvoParameters::allIds[i], params[i]->getCurrentValueAsText());
    return settings;
}

// The plug-in lives and goes on the message thread, as JUCE's VST3 host wants; it goes
// between turns of the loop, after what comes before its unloading.
struct HostedInstance
{
    PluginPointer plugin;
    std::function<void()> beforeUnload;

    ~HostedInstance()
    {
        // Without a plug-in, as when its set-up threw, there is nothing to unload and beforeUnload
        // is not run.
        if (plugin == nullptr)
            return;

        if (beforeUnload)
            onMessageThread (beforeUnload);
        // The lambda takes over the plug-in, which then goes inside it. A shared_ptr keeps the
        // lambda copyable, as a std::function needs; capturing the unique_ptr would not.
        betweenLoopTurns ([unloading = std::shared_ptr<juce::AudioPluginInstance> (std::move (plugin))]() mutable
        {
            unloading.reset();
        });
    }
};
} // namespace

FileResult failedFile (const juce::File& input, const juce::File& output, int exitCode, const juce::String& error)
{
    FileResult result;
    result.input = input;
    result.output = output;
    result.exitCode = exitCode;
    result.error = error;
    return result;
}

juce::StringArray checkPluginSetup (const Options& options)
{
    juce::StringArray stateWarnings;
    // The returned instance is dropped at the end of this statement; 48 kHz stereo does for a
    // check made without an input file.
    setUpPlugin (options, 48000.0, 2, &stateWarnings);
    return stateWarnings;
}

FileResult renderFile (const FileJob& job)
{
    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    FileResult result;
    result.input = job.input;
    result.output = job.output;

    InputAudio input (job.input);
    const auto measurable = LoudnessMeter::canMeasureAt (input.sampleRate());
    const auto noLoudness = "ITU-R BS.1770 defines no loudness at " + juce::String (juce::roundToInt (input.sampleRate())) + " Hz";
    // Before the output is opened, so that a refused job leaves nothing of it behind.
    if (! measurable && (job.options.delivery || job.options.plot != juce::File()))
        throw ToolError (ExitCode::badArguments, (juce::String (job.options.delivery ? "--target-lufs" : "--plot")
                                                  + " needs the loudness, and " + noLoudness).toStdString());

    OutputAudio output (job.output, job.encoding, input.sampleRate(), input.channels());
    if (job.options.demo)
        markAsDemo (output);
    const auto& delivery = job.options.delivery;
    std::optional<OutputAudio> scratch;
    if (delivery)
        scratch.emplace (job.output, encodingFor ("wav", 32), input.sampleRate(), input.channels());

    // Declared after the files so that it goes before them, and filled in afterwards so that its
    // destructor runs beforeUnload even when a callback or the render throws.
    HostedInstance hosted { nullptr, job.beforeUnload };
    onMessageThread ([&]
    {
        hosted.plugin = setUpPlugin (job.options, input.sampleRate(), input.channels());
        result.settings = settingsOf (*hosted.plugin);
    });
    if (job.beforeRender)
        job.beforeRender (*hosted.plugin);

    // With delivery, a half-done render reports 0.5 * 0.75 = 0.375 and a half-done copy 0.75 + 0.5
    // * 0.25 = 0.875, so the second pass carries on where the first ended.
    const auto share = delivery ? renderShareWithDelivery : 1.0;
    const auto rendered = render ({ input, *hosted.plugin, delivery ? *scratch : output, job.options.blockSize,
                                    job.realTimeTailSeconds,
                                    [&] (double done) { if (job.onProgress) job.onProgress (done * share); },
                                    job.options.dualMono });
    result.in = rendered.input;
    result.out = rendered.output;
    result.measured = measurable;
    // A line on stderr about the input or the output file, when `happened`.
    const auto say = [&job] (bool happened, const char* side, const juce::File& file, const juce::String& what)
    {
        if (happened && job.warn)
            job.warn (juce::String (side) + " " + file.getFullPathName() + ": " + what);
    };
    say (! measurable, "input", job.input, "loudness not measured, " + noLoudness);
    // Known only once the decoder has been through the whole file.
    result.durationSeconds = (double) input.frames() / input.sampleRate();
    say (input.headerClaimedMore(), "input", job.input,
         "its header claims more audio than the file holds; rendering the " + juce::String (input.frames()) + " frames it has");

    if (delivery)
    {
        // The gain follows from the loudness of the first pass. The scratch is closed before it is
        // read back, and result.out is then replaced by what was measured on the delivered audio.
        result.delivery = deliveryGain (rendered.output, *delivery);
        InputAudio renderedAudio (scratch->closeAsScratch());
        result.out = copyWithGain (renderedAudio, result.delivery->gainDb, output, job.options.dualMono,
                                   [&] (double done) { if (job.onProgress) job.onProgress (share + done * (1.0 - share)); });
    }
    output.commit();

    result.dithered = job.encoding.dithers();
    result.nonFiniteInputSamples = input.nonFiniteSamples();
    // Either pass may have replaced samples, so both counts go in.
    result.nonFiniteSamples = output.nonFiniteSamples() + (scratch ? scratch->nonFiniteSamples() : 0);
    result.clippedSamples = output.clippedSamples();
    const auto notNumbers = " samples were not numbers (NaN or infinite) and were ";
    say (result.nonFiniteInputSamples > 0, "input", job.input,
         juce::String (result.nonFiniteInputSamples) + notNumbers + "read as 0");
    say (result.nonFiniteSamples > 0, "output", job.output, juce::String (result.nonFiniteSamples) + notNumbers + "written as 0");
    say (result.clippedSamples > 0, "output", job.output, juce::String (result.clippedSamples) + " samples clipped at full scale");

    // From here the plug-in is no longer prepared to process audio, though afterRender may still
    // read its state or its editor.
    onMessageThread ([&] { hosted.plugin->releaseResources(); });
    if (job.afterRender)
        job.afterRender (*hosted.plugin);

    result.renderSeconds = (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0;
    return result;
}
