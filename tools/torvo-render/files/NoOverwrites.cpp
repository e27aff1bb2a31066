#include "files/NoOverwrites.h"

#include "files/AudioFiles.h"
#include "files/OutputFiles.h"
#include "ToolError.h"

#include <filesystem>
#include <vector>

namespace
{
[[noreturn]] void refuse (const juce::String& message)
{
    throw ToolError (ExitCode::badArguments, message.toStdString());
}

// One file whatever the path: through links, and hard links too once it exists.
bool sameFile (const juce::File& a, const juce::File& b)
{
    const std::filesystem::path pathA (a.getFullPathName().toStdString()), pathB (b.getFullPathName().toStdString());
    std::error_code error;
    if (std::filesystem::equivalent (pathA, pathB, error))
        return true;

    const auto resolved = [] (const std::filesystem::path& path)
    {
        std::error_code ignored;
        const auto canonical = std::filesystem::weakly_canonical (path, ignored);
        return ignored ? path : canonical;
    };
    return resolved (pathA) == resolved (pathB);
}

bool hasAudioExtension (const juce::File& file)
{
    return file.hasFileExtension ("wav;wave;rf64;w64;aif;aiff;aifc;flac;ogg;oga;opus;mp3");
}

// What the audio formats the tool reads begin with.
bool holdsAudio (const juce::File& file)
{
    juce::FileInputStream stream (file);
    char head[4] {};
    if (! stream.openedOk() || stream.read (head, 4) != 4)
        return false;

    const juce::String magic (head, 4);
    const auto first = (unsigned char) head[0], second = (unsigned char) head[1];
    return magic == "RIFF" || magic == "RF64" || magic == "FORM" || magic == "fLaC" || magic == "OggS"
        || magic.startsWith ("ID3") || (first == 0xff && (second & 0xe0) == 0xe0);
}

struct SideOutput
{
    const char* option;
    juce::File file;
    const char* extension; // the one its name must end in, or none for a state
};


std::vector<juce::File> audioOutputs (const Options& options)
{
    if (! options.isBatch())
        return { options.output };

    const auto extension = encodingFor (options.format, options.bits).extension();
    std::vector<juce::File> outputs;
    for (const auto& input : options.inputs)
        outputs.push_back (batchOutputFor (input, options.outputDir, extension));
    return outputs;
}
} // namespace

void checkNothingIsOverwritten (const Options& options)
{
    juce::Array<juce::File> inputs (options.inputs);
    if (! options.isBatch())
        inputs.add (options.input);

    const auto outputs = audioOutputs (options);
    for (const auto& output : outputs)
        for (const auto& input : inputs)
            if (sameFile (output, input))
                refuse ("the output " + output.getFullPathName() + " is the input " + input.getFullPathName()
                        + "; torvo-render never writes over its input");

    const SideOutput sides[] { { "--report-json", options.reportJson, "json" },
                               { "--plot", options.plot, "png" },
                               { "--editor-picture", options.editorPicture, "png" },
                               { "--save-state", options.saveState, nullptr } };

    for (size_t i = 0; i < std::size (sides); ++i)
    {
        const auto& side = sides[i];
        if (side.file == juce::File())
            continue;

        if (side.extension != nullptr && ! side.file.hasFileExtension (side.extension))
            refuse (juce::String (side.option) + " writes a ." + side.extension + " file, not '" + side.file.getFullPathName() + "'");

        for (const auto& input : inputs)
            if (sameFile (side.file, input))
                refuse (juce::String (side.option) + " " + side.file.getFullPathName() + " is an input");
        for (const auto& output : outputs)
            if (sameFile (side.file, output))
                refuse (juce::String (side.option) + " " + side.file.getFullPathName() + " is the audio output");
        for (size_t j = 0; j < i; ++j)
            if (sides[j].file != juce::File() && sameFile (side.file, sides[j].file))
                refuse (juce::String (sides[j].option) + " and " + side.option + " both name " + side.file.getFullPathName());

        if (hasAudioExtension (side.file) || (side.file.existsAsFile() && holdsAudio (side.file)))
            refuse (juce::String (side.option) + " would write over the audio file " + side.file.getFullPathName());
    }
}
