// The audio formats torvo-render reads and writes, with lengths and channels kept.
#include "tools/RenderToolSupport.h"
#include "tools/SoundFiles.h"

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
        const auto in = readSound (input);
        const auto output = dir.getChildFile (juce::String (c.name) + "-out.wav");

        const auto run = render ({}, input, output);
        ASSERT_EQ (run.exitCode, 0) << run.err;
        const auto out = readSound (output);
        EXPECT_EQ (out.audio.getNumSamples(), in.audio.getNumSamples());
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
        int format;
    };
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
        EXPECT_EQ (out.audio.getNumSamples(), (int) (44100 * 1.7));
        EXPECT_EQ (out.audio.getNumChannels(), 2);
        EXPECT_EQ (out.sampleRate, 44100.0);
    }
}
