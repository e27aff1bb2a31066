// The renderer's loudness meter against libebur128, the reference implementation of EBU
// R128: integrated loudness, loudness range and the short-term loudness at every hop.
#include "loudness/Loudness.h"
#include "support/SpeechLikeSignal.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// The results compared, in one shape for both the meter and the reference.
struct Figures
{
    double integratedLufs = 0.0, rangeLu = 0.0;
    std::vector<float> shortTermLufs;
};

// Puts the samples in frame order, as both measurers take them: stereo becomes L0, R0, L1, R1.
std::vector<float> interleave (const juce::AudioBuffer<float>& audio)
{
    std::vector<float> samples ((size_t) (audio.getNumSamples() * audio.getNumChannels()));
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            samples[(size_t) (i * audio.getNumChannels() + c)] = audio.getSample (c, i);
    return samples;
}

Figures referenceFigures (const juce::AudioBuffer<float>& audio, double rate, bool dualMono)
{
    const auto channels = audio.getNumChannels();
    // The loudness range mode includes the short-term mode, which the per-hop query below relies
    // on.
    auto* state = ebur128_init ((unsigned int) channels, (unsigned long) rate, EBUR128_MODE_I | EBUR128_MODE_LRA);
    // Counts the single channel twice, as if played from two speakers, which raises the loudness
    // by about 3 LU.
    if (dualMono)
        ebur128_set_channel (state, 0, EBUR128_DUAL_MONO);

    const auto samples = interleave (audio);
    // A tenth of a second, rounded to the nearest frame: 11025 Hz gives 1103 and 44100 Hz gives
    // 4410.
    const auto hop = ((size_t) rate + 5) / 10;
    const auto frames = (size_t) audio.getNumSamples();
    Figures figures;
    size_t done = 0;
    // Reads the short-term loudness after each whole hop, so also before its three-second window
    // has filled.
    for (; done + hop <= frames; done += hop)
    {
        ebur128_add_frames_float (state, samples.data() + done * (size_t) channels, hop);
        double lufs = 0.0;
        ebur128_loudness_shortterm (state, &lufs);
        figures.shortTermLufs.push_back ((float) lufs);
    }
    // The rest is less than a hop and gets no short-term value, but still belongs to the signal.
    // At 48000 Hz the 0.35 s tone has 16800 frames: three hops of 4800, then 2400 here.
    ebur128_add_frames_float (state, samples.data() + done * (size_t) channels, frames - done);
    ebur128_loudness_global (state, &figures.integratedLufs);
    ebur128_loudness_range (state, &figures.rangeLu);
    ebur128_destroy (&state);
    return figures;
}

// Feeds the meter in blocks of blockFrames, the last one possibly shorter. The meter has to find
// the hops itself, since blocks need not end where hops do.
Figures meterFigures (const juce::AudioBuffer<float>& audio, double rate, int blockFrames, bool dualMono)
{
    const auto channels = audio.getNumChannels();
    const auto samples = interleave (audio);
    LoudnessMeter meter (channels, rate, dualMono);
    for (int start = 0; start < audio.getNumSamples(); start += blockFrames)
        meter.add (samples.data() + (size_t) (start * channels), juce::jmin (blockFrames, audio.getNumSamples() - start));
    const auto loudness = meter.result();
    return { loudness.integratedLufs, loudness.rangeLu, loudness.shortTermLufs };
}

// Silence, or a signal too short to measure, has a loudness of minus infinity. The difference of
// two infinities is NaN, which EXPECT_NEAR would fail, so these are compared for equality.
void expectSameLoudness (double measured, double reference, double tolerance)
{
    if (std::isinf (reference))
        EXPECT_EQ (measured, reference);
    else
        EXPECT_NEAR (measured, reference, tolerance);
}

using Maker = std::function<juce::AudioBuffer<float> (int channels, double rate)>;

// A sine with peak amplitude level, the same in each channel. A level of 0.0005 is about -66 dBFS.
juce::AudioBuffer<float> tone (int channels, double rate, double seconds, double hz, float level)
{
    juce::AudioBuffer<float> audio (channels, (int) (rate * seconds));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (c, i, level * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate));
    return audio;
}

// Makers rather than finished buffers, so that each signal is made anew for the rate and channel
// count under test.
const std::pair<const char*, Maker> signals[] {
    // Phrases from -42 to -6 dBFS with pauses: both gates and a wide range.
    { "speech", [] (int channels, double rate) { return speechLikeSignal (channels, rate, 24.0, 5); } },
    // Low and high in the K-weighting's slopes, and quiet enough to lie near the absolute gate.
    { "low-tone", [] (int channels, double rate) { return tone (channels, rate, 5.0, 40.0, 0.3f); } },
    { "high-quiet-tone", [] (int channels, double rate) { return tone (channels, rate, 5.0, 3000.0, 0.0005f); } },
    { "silence", [] (int channels, double rate)
      {
          juce::AudioBuffer<float> silence (channels, (int) rate * 4);
          // A new AudioBuffer's samples are not initialised, so silence has to be written.
          silence.clear();
          return silence;
      } },
    // Shorter than one 400 ms block.
    { "too-short", [] (int channels, double rate) { return tone (channels, rate, 0.35, 1000.0, 0.5f); } },
};
} // namespace

// Mono as ITU-R BS.1770 measures it, one channel once, and as dual mono.
TEST (LoudnessMeter, AgreesWithLibebur128AtEveryRateChannelCountAndBlockSize)
{
    struct Layout { int channels; bool dualMono; };
    for (const auto rate : { 11025.0, 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const auto [channels, dualMono] : { Layout { 1, false }, Layout { 1, true }, Layout { 2, false } })
            for (const auto& [name, make] : signals)
            {
                SCOPED_TRACE (juce::String (name) + " at " + juce::String (rate) + " Hz, " + juce::String (channels) + " channels"
                              + (dualMono ? " as dual mono" : ""));
                const auto audio = make (channels, rate);
                // The reference does not depend on the meter's block size, so one serves both
                // sizes below.
                const auto reference = referenceFigures (audio, rate, dualMono);

                // At 11025 Hz a block of 4096 spans several hops, while at 192000 Hz a hop of
                // 19200 spans several blocks. 37 divides none of the hop lengths, so blocks
                // straddle their ends.
                for (const auto blockFrames : { 4096, 37 })
                {
                    SCOPED_TRACE ("blocks of " + juce::String (blockFrames));
                    const auto measured = meterFigures (audio, rate, blockFrames, dualMono);
                    expectSameLoudness (measured.integratedLufs, reference.integratedLufs, 1e-6);
                    EXPECT_NEAR (measured.rangeLu, reference.rangeLu, 1e-6);

                    // Stops here on a mismatch, as the loop indexes both lists by the reference's
                    // length.
                    ASSERT_EQ (measured.shortTermLufs.size(), reference.shortTermLufs.size());
                    // A wider tolerance than above, because these values are stored as float,
                    // whose steps near -40 are already about 4e-6.
                    for (size_t hop = 0; hop < reference.shortTermLufs.size(); ++hop)
                        expectSameLoudness (measured.shortTermLufs[hop], reference.shortTermLufs[hop], 1e-4);
                }
            }
}

TEST (LoudnessMeter, RefusesARateItCannotMeasure)
{
    // K-weighting's head shelf (1682 Hz) must lie below the Nyquist frequency.
    for (const auto rate : { 0.0, 15.0, 100.0, 3000.0, 3363.0, 3e6 })
    {
        EXPECT_FALSE (LoudnessMeter::canMeasureAt (rate)) << rate;
        // The constructor must refuse the same rates by itself, for a caller that did not ask
        // canMeasureAt first.
        EXPECT_ANY_THROW (LoudnessMeter (2, rate)) << rate;
    }
    // 3363 and 3364 stand on either side of the lower limit: their Nyquist frequencies are 1681.5
    // and 1682 Hz.
    for (const auto rate : { 3364.0, 8000.0 })
        EXPECT_TRUE (LoudnessMeter::canMeasureAt (rate)) << rate;
}
