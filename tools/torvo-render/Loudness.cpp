/*
 * Feeds streamed audio to libebur128 and to the true-peak meter, and collects a short-term
 * loudness value per hop. The hop position survives between calls to add, so the size of the
 * caller's blocks does not move the hops.
 */
#include "Loudness.h"

#include "ToolError.h"

#include <string>

void LoudnessMeter::StateDeleter::operator() (ebur128_state* s) const
{
    ebur128_destroy (&s);
}

// The LRA mode includes the short-term mode, which add() queries at each hop.
LoudnessMeter::LoudnessMeter (int c, double sampleRate)
    : state (ebur128_init ((unsigned int) c, (unsigned long) sampleRate,
                           EBUR128_MODE_I | EBUR128_MODE_LRA)),
      truePeak (c, sampleRate),
      channels (c),
      hopSamples (juce::roundToInt (sampleRate * hopSeconds))
{
    if (state == nullptr)
        throw ToolError (ExitCode::badInput, "cannot measure loudness at " + std::to_string (juce::roundToInt (sampleRate)) + " Hz");
    // A mono voice file plays on both loudspeakers: weigh it as a stereo copy would be.
    if (channels == 1)
        ebur128_set_channel (state.get(), 0, EBUR128_DUAL_MONO);
}

LoudnessMeter::~LoudnessMeter() = default;

void LoudnessMeter::add (const float* interleaved, int frames)
{
    truePeak.add (interleaved, frames);

    // Split at hop boundaries so that each short-term value ends exactly on one.
    for (int start = 0; start < frames;)
    {
        // At 48000 Hz a hop is 4800 frames. With blocks of 512, nine fit whole (4608), and the
        // tenth is split into 192 and 320.
        const auto count = juce::jmin (frames - start, hopSamples - samplesIntoHop);
        ebur128_add_frames_float (state.get(), interleaved + (size_t) (start * channels), (size_t) count);
        start += count;
        samplesIntoHop += count;

        if (samplesIntoHop == hopSamples)
        {
            double lufs = 0.0;
            ebur128_loudness_shortterm (state.get(), &lufs);
            shortTerm.push_back ((float) lufs);
            samplesIntoHop = 0;
        }
    }
}

// A tail shorter than a hop adds no short-term value but still counts in the other figures.
Loudness LoudnessMeter::result() const
{
    Loudness loudness;
    loudness.shortTermLufs = shortTerm;
    ebur128_loudness_global (state.get(), &loudness.integratedLufs);
    ebur128_loudness_range (state.get(), &loudness.rangeLu);

    loudness.truePeakDb = truePeak.resultDb();
    return loudness;
}
