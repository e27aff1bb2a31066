/*
 * Pulls audio from the reader in blocks, meters it, processes it in place, meters it again and
 * hands it to the writer. The loudness of both sides is returned at the end. A pacer can slow the
 * last part of the file to the speed of the audio.
 */
#include "Renderer.h"

#include "ToolError.h"

namespace
{
// Holds back until the wall clock has caught up with the audio rendered so far.
class Pacer final
{
public:
    Pacer (juce::int64 startSample, double rate) : from (startSample), sampleRate (rate) {}

    // The first position at or past the start sets the clock; 0.0 marks it as not yet set. At
    // 48000 Hz, a block 4800 samples past the start is due 100 ms after that moment.
    void waitFor (juce::int64 position)
    {
        if (position < from)
            return;
        if (startMs == 0.0)
            startMs = juce::Time::getMillisecondCounterHiRes();

        const auto dueMs = startMs + 1000.0 * (double) (position - from) / sampleRate;
        const auto waitMs = dueMs - juce::Time::getMillisecondCounterHiRes();
        if (waitMs > 1.0)
            juce::Thread::sleep ((int) waitMs);
    }

private:
    const juce::int64 from;
    const double sampleRate;
    double startMs = 0.0;
};
} // namespace

RenderedLoudness render (const RenderJob& job)
{
    const auto channels = (int) job.reader.numChannels;
    const auto length = job.reader.lengthInSamples;
    const auto sampleRate = job.reader.sampleRate;

    LoudnessMeter inputMeter (channels, sampleRate), outputMeter (channels, sampleRate);
    // A tail longer than the file starts at sample 0. A tail of 0 starts at length, which no
    // block's position reaches, so nothing waits.
    Pacer pacer (juce::jmax ((juce::int64) 0, length - (juce::int64) (job.realTimeTailSeconds * sampleRate)), sampleRate);
    juce::AudioBuffer<float> storage (channels, job.blockSize);
    juce::MidiBuffer midi;

    for (juce::int64 position = 0; position < length; position += job.blockSize)
    {
        const auto count = (int) juce::jmin ((juce::int64) job.blockSize, length - position);
        // The last block is shorter, as a host's last block may be.
        juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), channels, count);

        if (! job.reader.read (&block, 0, count, position, true, true))
            throw ToolError (ExitCode::badInput, "input: cannot read past sample " + std::to_string (position));

        pacer.waitFor (position);
        // The plug-in overwrites block, so the input has to be measured before processBlock.
        inputMeter.add (block);
        job.plugin.processBlock (block, midi);
        outputMeter.add (block);

        if (! job.writer.writeFromAudioSampleBuffer (block, 0, count))
            throw ToolError (ExitCode::cannotWrite, "the output file stopped taking data (disk full?)");
        if (job.onProgress)
            job.onProgress ((double) (position + count) / (double) length);
    }

    return { inputMeter.result(), outputMeter.result() };
}
