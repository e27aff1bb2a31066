// The audio formats torvo-render reads and writes, with lengths and channels kept.
#include "tools/RenderToolSupport.h"
#include "tools/SoundFiles.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

TEST_F (RenderToolTest, EveryCommonFormatIsReadWithItsLengthChannelsAndRate)
{
    struct Case
    {
        const char* name;
        int format, channels;
    };
    const Case cases[] {
        { "pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2 },
        { "pcm24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1 },
        { "pcm32.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 2 },
        { "float32.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1 },
        { "float64.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 2 },
        { "extensible.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 2 },
        { "rf64.wav", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 1 },
        { "voice.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2 },
        { "voice.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1 },
        { "voice.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2 },
        { "voice.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 1 },
        { "voice.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto input = dir.getChildFile (c.name);
        writeSound (input, c.format, speechLikeSignal (c.channels, 48000.0, 2.3), 48000.0);
        // The input is read back to learn its length, because a lossy codec may add or drop frames
        // at the ends. The render must keep what a decoder delivers, which need not be the 110400
        // frames of the 2.3 s signal.
        const auto in = readSound (input);
        const auto output = dir.getChildFile (juce::String (c.name) + "-out.wav");

        const auto run = render ({}, input, output);
        ASSERT_EQ (run.exitCode, 0) << run.err;
        const auto out = readSound (output);
        EXPECT_EQ (out.audio.getNumSamples(), in.audio.getNumSamples());
        // Channels and rate are held to the values asked for when writing, so a mistake in reading
        // the input back cannot hide one in the output.
        EXPECT_EQ (out.audio.getNumChannels(), c.channels);
        EXPECT_EQ (out.sampleRate, 48000.0);
    }
}

TEST_F (RenderToolTest, OutputsAreExtensibleWavOrFlacAtTheBitsAskedFor)
{
    const auto input = dir.getChildFile ("voice.wav");
    writeSound (input, SF_FORMAT_WAV | SF_FORMAT_PCM_24, speechLikeSignal (2, 44100.0, 1.7), 44100.0);

    struct Case
    {
        const char* output;
        juce::StringArray options;
        // Container and codec together, so the single comparison below checks both.
        int format;
    };
    // Without --bits a WAV is 32-bit float, while a FLAC, which holds integers only, gets 24 bits.
    const Case cases[] {
        // The extensible format chunk that players and converters expect beyond 16 bits.
        { "default.wav", {}, SF_FORMAT_WAVEX | SF_FORMAT_FLOAT },
        { "bits16.wav", { "--bits", "16" }, SF_FORMAT_WAVEX | SF_FORMAT_PCM_16 },
        { "bits24.wav", { "--bits", "24" }, SF_FORMAT_WAVEX | SF_FORMAT_PCM_24 },
        { "default.flac", {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_24 },
        { "bits16.flac", { "--bits", "16" }, SF_FORMAT_FLAC | SF_FORMAT_PCM_16 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.output);
        const auto output = dir.getChildFile (c.output);
        const auto run = render (c.options, input, output);
        ASSERT_EQ (run.exitCode, 0) << run.err;

        const auto out = readSound (output);
        EXPECT_EQ (out.format, c.format);
        // 44100 * 1.7 is 74970 frames; PCM in and lossless out leave no reason for even one more
        // or less.
        EXPECT_EQ (out.audio.getNumSamples(), (int) (44100 * 1.7));
        EXPECT_EQ (out.audio.getNumChannels(), 2);
        EXPECT_EQ (out.sampleRate, 44100.0);
    }
}

namespace
{
// How far the strongest of a tone's odd harmonics (3rd to 9th) stands above the median of
// the spectrum around them, in dB: a window's worth of samples from the end of the file.
double oddHarmonicsAboveNoiseDb (const juce::AudioBuffer<float>& audio, int toneBin)
{
    constexpr int order = 16, size = 1 << order;
    // Twice the transform size, because JUCE's transform works in place and needs the second half
    // as working space. The magnitudes end up in the first half.
    std::vector<float> spectrum (2 * size, 0.0f);
    // The last 65536 samples, so the audio must have at least that many. Of a 3 s file at 48 kHz
    // they start at frame 78464, about 1.6 s in, well after the start.
    const auto* samples = audio.getReadPointer (0) + audio.getNumSamples() - size;
    // A Hann window. A tone that lies exactly on a bin then spreads only to the bins beside it,
    // which keeps its skirt out of the noise.
    for (int i = 0; i < size; ++i)
        spectrum[(size_t) i] = samples[i] * (float) (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / size));
    juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (spectrum.data());

    // A copy, as nth_element reorders what it is given and the harmonics are still to be looked up
    // by bin. For bin 1365 it covers 2730 up to 13650; the few tall bins of the harmonics hardly
    // move the median of so many.
    std::vector<float> noise (spectrum.begin() + 2 * toneBin, spectrum.begin() + 10 * toneBin);
    std::nth_element (noise.begin(), noise.begin() + (long) noise.size() / 2, noise.end());
    const auto median = noise[noise.size() / 2];

    float strongest = 0.0f;
    // Two bins either side are searched as well. The 9th harmonic of bin 1365 is at 12285, about 9
    // kHz, below half the sample rate.
    for (const auto harmonic : { 3, 5, 7, 9 })
        for (int bin = harmonic * toneBin - 2; bin <= harmonic * toneBin + 2; ++bin)
            strongest = std::max (strongest, spectrum[(size_t) bin]);
    // As a ratio the result does not depend on the transform's scaling.
    return juce::Decibels::gainToDecibels (strongest / median, -300.0f);
}
} // namespace

// Reduced to 16 bits, a quiet tone keeps no distortion of its own: TPDF dither turns the
// rounding error into steady noise. Without it the tone's odd harmonics stand out.
TEST_F (RenderToolTest, SixteenBitOutputIsDitheredUnlessAskedNot)
{
    constexpr double rate = 48000.0;
    constexpr int toneBin = 1365; // 999.8 Hz, on a bin of a 65536-point transform
    juce::AudioBuffer<float> tone (1, (int) (3.0 * rate));
    // At -70 dB the tone's peak is only about 10 steps of 16 bits, so the rounding error is large
    // beside it and repeats with the wave, which is what makes harmonics.
    for (int i = 0; i < tone.getNumSamples(); ++i)
        tone.setSample (0, i, juce::Decibels::decibelsToGain (-70.0f)
                                  * (float) std::sin (2.0 * juce::MathConstants<double>::pi * toneBin * i / 65536.0));
    const auto input = dir.getChildFile ("tone.wav");
    writeSound (input, SF_FORMAT_WAV | SF_FORMAT_FLOAT, tone, rate);

    struct Case
    {
        juce::StringArray options;
        // The first is what the report must say, the second what the spectrum must show; at 24
        // bits both are false.
        bool dithered, harmonicsStandOut;
    };
    // A 24-bit step is 256 times finer, so the same tone spans some 2650 steps and its rounding
    // error stays low without dither.
    const Case cases[] {
        { { "--bits", "16" }, true, false },
        { { "--bits", "16", "--no-dither" }, false, true },
        { { "--bits", "24" }, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.options.joinIntoString (" "));
        const auto output = dir.getChildFile ("out.wav"), report = dir.getChildFile ("report.json");
        auto options = c.options;
        // No boost from the leveller: the tone reaches the file as it is.
        options.addArray ({ "--set", "LOW_GAIN=0", "--report-json", report.getFullPathName() });
        const auto run = render (options, input, output);
        ASSERT_EQ (run.exitCode, 0) << run.err;
        EXPECT_EQ ((bool) juce::JSON::parse (report)["files"][0]["dithered"], c.dithered);

        const auto spur = oddHarmonicsAboveNoiseDb (readSound (output).audio, toneBin);
        // Even in plain noise the tallest of the 20 bins searched stands several dB above the
        // median, hence 12 and not 0. The gap up to 25 keeps the two outcomes clearly apart.
        if (c.harmonicsStandOut)
            EXPECT_GT (spur, 25.0);
        else
            EXPECT_LT (spur, 12.0);
    }
}
