// torvo-render: renders audio through the Torvo-One VST3 plug-in and reports the
// loudness before and after. See helpText() in Options.cpp, or run with --help.

#include "rendering/Batch.h"
#include "rendering/DemoSettings.h"
#include "presets/FactoryPresets.h"
#include "rendering/FileRender.h"
#include "HelperPrograms.h"
#include "rendering/Interruption.h"
#include "reporting/LoudnessTable.h"
#include "files/NoOverwrites.h"
#include "Options.h"
#include "files/OutputFiles.h"
#include "hosting/PrivateDisplay.h"
#include "rendering/RenderSession.h"
#include "reporting/Report.h"
#include "rendering/SpeechDemo.h"
#include "ToolError.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <optional>

namespace
{
// The demo's files, in the folder given or in ./torvo-demo; paths given still win.
Options demoOptions (Options options, const juce::File& workingDir)
{
    // An empty juce::File stands for "not given" throughout the options.
    const auto dir = options.demoDir != juce::File() ? options.demoDir : workingDir.getChildFile ("torvo-demo");
    options.demo = true;
    // Input and output are set whatever they held before; only the plot and the picture keep a
    // path that was given.
    options.input = dir.getChildFile ("speech.wav");
    options.output = dir.getChildFile ("speech-torvo.wav");
    if (options.plot == juce::File())
        options.plot = dir.getChildFile ("loudness.png");
    // As this leaves no demo without a picture, every demo run also needs Xvfb, which
    // checkHelperProgramsInstalled then looks for.
    if (options.editorPicture == juce::File())
        options.editorPicture = dir.getChildFile ("editor.png");
    return options;
}

void writeDemoInput (const juce::File& input)
{
    const auto dir = input.getParentDirectory();
    if (! dir.createDirectory())
        throw ToolError (ExitCode::cannotWrite, ("cannot create the demo folder " + dir.getFullPathName()).toStdString());

    writeSpeechDemo (input);
}

// The demo's voice through the defaults and each other preset, beside its own render.
void renderAndPrintDemoComparison (const FileResult& demo, const std::vector<DemoSetting>& comparison)
{
    // These renders run one after another. A ToolError from one leaves run() before the table is
    // printed, but the demo's own report and summary are out by then.
    std::vector<std::pair<juce::String, Loudness>> outputs;
    for (const auto& setting : comparison)
    {
        const auto result = runRenderSession (setting.options);
        outputs.push_back ({ setting.name, result.out });
    }
    // The demo's own preset in its place among the presets, as the table lists them.
    const auto presetIndex = (size_t) factoryPresetNames().indexOf (demoPreset);
    // The 1 skips the entry for the defaults at the front. A demo preset at index 2 of the factory
    // list thus lands at position 3, behind the defaults and two presets.
    outputs.insert (outputs.begin() + (std::ptrdiff_t) (1 + presetIndex), { demoPreset, demo.out });

    std::cout << "\nThe demo's voice with the defaults and each preset (--preset NAME); the output above is "
              << demoPreset << "'s:\n\n"
              << settingsTable (demo.in, outputs) << "\n";
    for (const auto& setting : comparison)
        std::cout << juce::String (setting.name + ":").paddedRight (' ', 16) << setting.options.output.getFullPathName() << "\n";
}

void printSummary (const Options& options, const FileResult& result)
{
    std::cout << "\n" << (result.measured ? loudnessTable (result.in, result.out) : "Loudness not measured at this rate\n") << "\n";
    if (options.delivery)
        std::cout << "Delivery gain:  " << deliveryNote (result, *options.delivery) << "\n";

    const std::pair<const char*, juce::File> files[] { { "Input:", options.input },
                                                       { "Output:", options.output },
                                                       { "Loudness plot:", options.plot },
                                                       { "Editor picture:", options.editorPicture },
                                                       { "Saved state:", options.saveState },
                                                       { "Report:", options.reportJson } };
    // Files that this run did not use are empty here and get no line.
    for (const auto& [label, file] : files)
        if (file != juce::File())
            std::cout << juce::String (label).paddedRight (' ', 16) << file.getFullPathName() << "\n";
}

// The order matters: arguments and demo paths are settled first, then come the checks that can
// refuse the run, and only then is the demo's speech written and the plug-in set up. A problem
// found on the way is thrown as ToolError for main to report; a batch's per-file failures come
// back as exit codes in the results instead.
int run (const juce::StringArray& args)
{
    stopCleanlyOnSignals();
    const auto workingDir = juce::File::getCurrentWorkingDirectory();
    auto options = parseOptions (args, workingDir);

    if (options.help)
    {
        std::cout << helpText();
        return 0;
    }
    if (options.asksForDemo())
        options = demoOptions (options, workingDir);

    // Worked out before the checks below, because the outputs of the comparison must pass
    // checkDemoMayReplace too. It stays empty when the demo does not compare settings.
    std::vector<DemoSetting> comparison;
    if (demoComparesSettings (options))
    {
        options = withDemoPreset (options);
        comparison = demoComparison (options);
    }

    checkNothingIsOverwritten (options);
    if (options.demo)
    {
        // Must come before writeDemoInput, which writes to options.input.
        checkDemoMayReplace (options.input);
        checkDemoMayReplace (options.output);
        for (const auto& setting : comparison)
            checkDemoMayReplace (setting.options.output);
    }
    checkHelperProgramsInstalled (options);
    if (options.demo)
        writeDemoInput (options.input);

    // The report is written after the rendering, so a path that cannot be written is found here
    // rather than at the end of a long run.
    if (options.reportJson != juce::File())
        checkCanWrite (options.reportJson);

    // Declared before `gui`, so the display is up when JUCE starts and goes only after JUCE has
    // shut down: locals are destroyed in reverse order.
    std::optional<PrivateDisplay> display;
    if (options.editorPicture != juce::File())
        display.emplace();

    const juce::ScopedJuceInitialiser_GUI gui;
    // A bad bundle, state or setting fails here, before any input is read or output made.
    for (const auto& warning : checkPluginSetup (options))
        std::cerr << "torvo-render: " << warning << "\n";
    if (! options.isBatch())
    {
        // A file that fails, or a stopped run, is reported as a batch reports it.
        const auto reportFailure = [&options] (int exitCode, const juce::String& error)
        {
            if (options.reportJson != juce::File())
                writeReportJson (options.reportJson, { failedFile (options.input, options.output, exitCode, error) }, options);
        };
        // A lambda called on the spot keeps the stop handler and the try block to the render
        // alone, and still lets `result` be const. The handler's scope has ended before the
        // finished report is written below.
        const auto result = [&]
        {
            const WhenStopped reportWhenStopped ([&] (int exitCode) { reportFailure (exitCode, "not rendered: the run was stopped"); });
            try
            {
                return runRenderSession (options);
            }
            catch (const ToolError& e)
            {
                // The report gets the failure first; the rethrow then lets main print the message
                // and return the same code.
                reportFailure ((int) e.code, e.what());
                throw;
            }
        }();
        if (options.reportJson != juce::File())
            writeReportJson (options.reportJson, { result }, options);
        printSummary (options, result);
        if (! comparison.empty())
            renderAndPrintDemoComparison (result, comparison);
        return 0;
    }

    // Used for both endings: with a snapshot when the batch is stopped, and with the full results
    // when it completes.
    const auto report = [&options] (const std::vector<FileResult>& results)
    {
        if (options.reportJson != juce::File())
            writeReportJson (options.reportJson, results, options);
        std::cout << "\n" << batchTable (results, options.delivery);
    };

    std::vector<FileResult> results;
    {
        // A stopped batch still reports the files it finished.
        BatchResults record (options.inputs);
        // Declared after `record`, which it reads, so it is destroyed first. The block ends before
        // the normal report, outside this handler's scope.
        const WhenStopped reportWhenStopped ([&] (int exitCode) { report (record.snapshot (exitCode)); });
        results = runBatch (options, record);
    }
    report (results);
    // The first failure in input order, so that the code does not depend on timing.
    for (const auto& result : results)
        if (result.exitCode != 0)
            return result.exitCode;
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    // ToolError is the one exception turned into a message and an exit code here.
    try
    {
        // File names on Linux are bytes, UTF-8 by convention.
        juce::StringArray args;
        for (int i = 1; i < argc; ++i)
            args.add (juce::String::fromUTF8 (argv[i]));
        return run (args);
    }
    catch (const ToolError& e)
    {
        std::cerr << "torvo-render: " << e.what() << "\n";
        return (int) e.code;
    }
}
