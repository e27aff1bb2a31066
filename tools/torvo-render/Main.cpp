// torvo-render: renders audio through the Torvo-One VST3 plug-in and reports the
// loudness before and after. See helpText() in Options.cpp, or run with --help.

#include "LoudnessTable.h"
#include "Options.h"
#include "PrivateDisplay.h"
#include "RenderSession.h"
#include "SpeechDemo.h"
#include "ToolError.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <optional>

namespace
{
// The demo's files, in the folder given or in ./torvo-demo; paths given still win.
Options demoOptions (Options options, const juce::File& workingDir)
{
    const auto dir = options.demoDir != juce::File() ? options.demoDir : workingDir.getChildFile ("torvo-demo");
    if (! dir.createDirectory())
        throw ToolError (ExitCode::cannotWrite, ("cannot create the demo folder " + dir.getFullPathName()).toStdString());

    options.input = dir.getChildFile ("speech.wav");
    options.output = dir.getChildFile ("speech-torvo.wav");
    if (options.plot == juce::File())
        options.plot = dir.getChildFile ("loudness.png");
    if (options.editorPicture == juce::File())
        options.editorPicture = dir.getChildFile ("editor.png");

    writeSpeechDemo (options.input);
    return options;
}

void printSummary (const Options& options, const RenderedLoudness& loudness)
{
    std::cout << "\n" << loudnessTable (loudness.input, loudness.output) << "\n";

    const std::pair<const char*, juce::File> files[] { { "Input:", options.input },
                                                       { "Output:", options.output },
                                                       { "Loudness plot:", options.plot },
                                                       { "Editor picture:", options.editorPicture },
                                                       { "Saved state:", options.saveState } };
    for (const auto& [label, file] : files)
        if (file != juce::File())
            std::cout << juce::String (label).paddedRight (' ', 16) << file.getFullPathName() << "\n";
}

int run (const juce::StringArray& args)
{
    const auto workingDir = juce::File::getCurrentWorkingDirectory();
    auto options = parseOptions (args, workingDir);

    if (options.help)
    {
        std::cout << helpText();
        return 0;
    }
    if (options.isDemo())
        options = demoOptions (options, workingDir);

    std::optional<PrivateDisplay> display;
    if (options.editorPicture != juce::File())
        display.emplace();

    const juce::ScopedJuceInitialiser_GUI gui;
    printSummary (options, runRenderSession (options));
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    try
    {
        return run (juce::StringArray (argv + 1, argc - 1));
    }
    catch (const ToolError& e)
    {
        std::cerr << "torvo-render: " << e.what() << "\n";
        return (int) e.code;
    }
}
