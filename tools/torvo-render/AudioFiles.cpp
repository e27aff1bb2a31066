/*
 * Checks and opens input audio, and writes a 32-bit float WAV through a temporary file. openInput
 * reports each refusal through badInput, which throws, so the later checks may rely on the earlier
 * ones. OutputWav creates the temporary file and its writer in the constructor, and the target
 * path gets the result only in commit, which has to close the writer before the swap.
 */
#include "AudioFiles.h"

#include "OutputFiles.h"
#include "ToolError.h"

namespace
{
[[noreturn]] void badInput (const juce::File& file, const juce::String& problem)
{
    throw ToolError (ExitCode::badInput, ("input " + file.getFullPathName() + ": " + problem).toStdString());
}
} // namespace

std::unique_ptr<juce::AudioFormatReader> openInput (const juce::File& file)
{
    if (! file.exists())
        badInput (file, "no such file");
    if (file.isDirectory() || ! file.hasReadAccess())
        badInput (file, "cannot read it");

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        badInput (file, "not a supported audio file (" + formats.getWildcardForAllFormats() + ")");
    if (reader->numChannels < 1 || reader->numChannels > 2)
        badInput (file, juce::String (reader->numChannels) + " channels; mono or stereo expected");
    if (reader->lengthInSamples <= 0)
        badInput (file, "no audio in it");
    return reader;
}

OutputWav::OutputWav (const juce::File& t, double sampleRate, int channels)
    : target (t), temp (t)
{
    auto stream = temp.getFile().createOutputStream();
    if (stream == nullptr)
        cannotWrite (target);

    // Bit depth 32 makes JUCE's WAV writer store IEEE floats.
    wavWriter.reset (juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate, (unsigned int) channels, 32, {}, 0));
    if (wavWriter == nullptr)
        cannotWrite (target);
    // On success the writer owns the stream, on failure it does not. Releasing only after the null
    // check avoids both a double delete and a leak.
    stream.release();
}

void OutputWav::commit()
{
    // The writer completes the WAV header when it goes.
    wavWriter.reset();
    if (! temp.overwriteTargetFileWithTemporary())
        cannotWrite (target);
}
