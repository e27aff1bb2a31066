#include "files/NoOverwrites.h"

#include "files/AudioFiles.h"
#include "files/OutputFiles.h"
#include "ToolError.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
[[noreturn]] void refuse (const juce::String& message)
{
    throw ToolError (ExitCode::badArguments, message.toStdString());
}

// The same for every path to one file: its device and inode once it exists (through
// links, hard ones too), else its path with the links resolved.
std::string identity (const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();
    struct stat status {};
    if (::stat (path.c_str(), &status) == 0)
        return "inode " + std::to_string (status.st_dev) + ":" + std::to_string (status.st_ino);

    std::error_code error;
    const auto resolved = std::filesystem::weakly_canonical (path, error);
    return "path " + (error ? path : resolved.string());
}

bool hasAudioExtension (const juce::File& file)
{
    return file.hasFileExtension ("wav;wave;rf64;w64;aif;aiff;aifc;flac;ogg;oga;opus;mp3");
}

// What the audio formats the tool reads begin with.
bool holdsAudio (const juce::File& file)
{
    juce::FileInputStream stream (file);
    unsigned char head[4] {};
    if (! stream.openedOk() || stream.read (head, 4) != 4)
        return false;

    const auto is = [&head] (const char* magic, size_t length) { return std::memcmp (head, magic, length) == 0; };
    return is ("RIFF", 4) || is ("RF64", 4) || is ("FORM", 4) || is ("fLaC", 4) || is ("OggS", 4) || is ("ID3", 3)
        || (head[0] == 0xff && (head[1] & 0xe0) == 0xe0);
}

struct SideOutput
{
    const char* option;
    juce::File file;
    const char* extension; // the one its name must end in, or none for a state
};


} // namespace

std::vector<juce::File> audioOutputsOf (const Options& options)
{
    if (! options.isBatch())
        return { options.output };

    const auto extension = encodingFor (options.format, options.bits).extension();
    std::vector<juce::File> outputs;
    for (const auto& input : options.inputs)
        outputs.push_back (batchOutputFor (input, options.outputDir, extension));
    return outputs;
}

void checkNothingIsOverwritten (const Options& options)
{
    const auto given = options.isBatch() ? options.inputs : juce::Array<juce::File> { options.input };
    std::map<std::string, juce::File> inputs, outputs; // outputs: to the input each is rendered from
    for (const auto& input : given)
        inputs.emplace (identity (input), input);

    const auto audioOutputs = audioOutputsOf (options);
    for (size_t i = 0; i < audioOutputs.size(); ++i)
    {
        const auto& output = audioOutputs[i];
        const auto& from = given.getReference ((int) i);
        const auto key = identity (output);
        if (const auto input = inputs.find (key); input != inputs.end())
            refuse ("the output " + output.getFullPathName() + " is the input " + input->second.getFullPathName()
                    + "; torvo-render never writes over its input");
        // Two inputs with one name (voice.wav, voice.flac) would write one output.
        if (const auto other = outputs.find (key); other != outputs.end())
            refuse ("inputs " + other->second.getFullPathName() + " and " + from.getFullPathName()
                    + " would both render to " + output.getFullPathName());
        outputs.emplace (key, from);
    }

    const SideOutput sides[] { { "--report-json", options.reportJson, "json" },
                               { "--plot", options.plot, "png" },
                               { "--editor-picture", options.editorPicture, "png" },
                               { "--save-state", options.saveState, nullptr } };

    std::map<std::string, const char*> earlierSides;
    for (const auto& side : sides)
    {
        if (side.file == juce::File())
            continue;

        if (side.extension != nullptr && ! side.file.hasFileExtension (side.extension))
            refuse (juce::String (side.option) + " writes a ." + side.extension + " file, not '" + side.file.getFullPathName() + "'");

        const auto key = identity (side.file);
        if (inputs.count (key) != 0)
            refuse (juce::String (side.option) + " " + side.file.getFullPathName() + " is an input");
        if (outputs.count (key) != 0)
            refuse (juce::String (side.option) + " " + side.file.getFullPathName() + " is the audio output");
        if (const auto earlier = earlierSides.find (key); earlier != earlierSides.end())
            refuse (juce::String (earlier->second) + " and " + side.option + " both name " + side.file.getFullPathName());
        earlierSides.emplace (key, side.option);

        if (hasAudioExtension (side.file) || (side.file.existsAsFile() && isRegularFileOrAbsent (side.file) && holdsAudio (side.file)))
            refuse (juce::String (side.option) + " would write over the audio file " + side.file.getFullPathName());
    }
}
