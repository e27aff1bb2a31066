#include "rendering/Renderer.h"

#include "ToolError.h"

#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{
constexpr int copyBlockFrames = 4096;

// Holds back until the wall clock has caught up with the audio rendered so far.
class Pacer final
{
public:
    Pacer (juce::int64 startSample, double rate) : from (startSample), sampleRate (rate) {}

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

void deinterleave (const float* interleaved, juce::AudioBuffer<float>& block)
{
    const auto channels = block.getNumChannels();
    for (int c = 0; c < channels; ++c)
    {
        auto* out = block.getWritePointer (c);
        for (int i = 0; i < block.getNumSamples(); ++i)
            out[i] = interleaved[i * channels + c];
    }
}

void interleave (const juce::AudioBuffer<float>& block, float* interleaved)
{
    const auto channels = block.getNumChannels();
    for (int c = 0; c < channels; ++c)
    {
        const auto* in = block.getReadPointer (c);
        for (int i = 0; i < block.getNumSamples(); ++i)
            interleaved[i * channels + c] = in[i];
    }
}

// A rate the meter cannot measure is the input's fault.
std::unique_ptr<LoudnessMeter> meterFor (int channels, double sampleRate, bool dualMono)
{
    try
    {
        return std::make_unique<LoudnessMeter> (channels, sampleRate, dualMono);
    }
    catch (const std::invalid_argument& e)
    {
        throw ToolError (ExitCode::badInput, e.what());
    }
}

void reportProgress (const ProgressCallback& onProgress, juce::int64 position, juce::int64 length)
{
    // A file whose header does not give its length shows no progress.
    if (onProgress && length > 0)
        onProgress (juce::jmin (1.0, (double) position / (double) length));
}
} // namespace

RenderedLoudness render (const RenderJob& job)
{
    const auto channels = job.input.channels();
    const auto length = job.input.frames();
    const auto sampleRate = job.input.sampleRate();

    const auto measured = LoudnessMeter::canMeasureAt (sampleRate);
    const auto inputMeter = measured ? meterFor (channels, sampleRate, job.dualMono) : nullptr;
    const auto outputMeter = measured ? meterFor (channels, sampleRate, job.dualMono) : nullptr;
    // The tail of a file whose header gives no length cannot be found in time: none is paced.
    const auto pacedFrom = length > 0 ? juce::jmax ((juce::int64) 0, length - (juce::int64) (job.realTimeTailSeconds * sampleRate))
                                      : std::numeric_limits<juce::int64>::max();
    Pacer pacer (pacedFrom, sampleRate);
    std::vector<float> interleaved ((size_t) (job.blockSize * channels));
    juce::AudioBuffer<float> storage (channels, job.blockSize);
    juce::MidiBuffer midi;

    // Up to the end of what the file holds, whatever its header said.
    juce::int64 position = 0;
    for (int count; (count = job.input.read (interleaved.data(), job.blockSize)) > 0; position += count)
    {
        // The last block is shorter, as a host's last block may be.
        juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), channels, count);

        pacer.waitFor (position);
        if (measured)
            inputMeter->add (interleaved.data(), count);
        deinterleave (interleaved.data(), block);
        job.plugin.processBlock (block, midi);
        interleave (block, interleaved.data());
        // Measured as written, after the conversion to the file's samples.
        job.output.write (interleaved.data(), count);
        if (measured)
            outputMeter->add (interleaved.data(), count);

        reportProgress (job.onProgress, position + count, length);
    }

    if (! measured)
        return {};
    return { inputMeter->result(), outputMeter->result() };
}

Loudness copyWithGain (InputAudio& from, double gainDb, OutputAudio& to, bool dualMono, const ProgressCallback& onProgress)
{
    const auto channels = from.channels();
    const auto gain = (float) juce::Decibels::decibelsToGain (gainDb, -1000.0);
    const auto meter = meterFor (channels, from.sampleRate(), dualMono);
    std::vector<float> samples ((size_t) (copyBlockFrames * channels));

    juce::int64 position = 0;
    for (int count; (count = from.read (samples.data(), copyBlockFrames)) > 0; position += count)
    {
        juce::FloatVectorOperations::multiply (samples.data(), gain, count * channels);
        to.write (samples.data(), count);
        meter->add (samples.data(), count);
        reportProgress (onProgress, position + count, from.frames());
    }
    return meter->result();
}
