/*
 * Checks CompressorStage against juce::dsp::Compressor, which serves as the definition of the
 * right output. A helper feeds both the same loud signal, block by block, with the same settings
 * set before each block, and returns their largest difference. The tests demand exactly zero, with
 * no tolerance, first for fixed settings and then for settings that change during the signal. The
 * last test leaves the library out and compares a stage that met an infinite sample with a newly
 * prepared one.
 */
#include "processor/CompressorStage.h"
#include "support/ProcessorHelpers.h"
#include "support/SpeechLikeSignal.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

namespace
{
struct Setting
{
    // The tests fill these by position, so their order matters.
    float thresholdDb, ratio, attackMs, releaseMs;
};

// All twelve choices of ratio, attack and release at one threshold.
std::vector<Setting> choicesAt (float thresholdDb)
{
    std::vector<Setting> settings;
    for (const auto ratio : { 2.0f, 8.0f, 20.0f })
        for (const auto attack : { 10.0f, 40.0f })
            for (const auto release : { 100.0f, 200.0f })
                settings.push_back ({ thresholdDb, ratio, attack, release });
    return settings;
}

// Speech loud enough to go over 0 dB, so that every threshold acts; each channel its own.
juce::AudioBuffer<float> loudSpeech (int channels, double rate, double seconds)
{
    juce::AudioBuffer<float> buffer (channels, (int) (rate * seconds));
    for (int c = 0; c < channels; ++c)
    {
        const auto voice = speechLikeSignal (1, rate, seconds, c + 1);
        buffer.copyFrom (c, 0, voice, 0, 0, voice.getNumSamples());
        // A factor of 3 adds about 9.5 dB.
        buffer.applyGain (c, 0, voice.getNumSamples(), 3.0f);
    }
    return buffer;
}

// Runs the stage and the library side by side over the signal in blocks of varying size,
// giving both the next setting every few blocks; returns the largest difference.
float differenceToTheLibrary (const juce::AudioBuffer<float>& input, double rate, const std::vector<Setting>& settings, int blocksPerSetting)
{
    const auto channels = input.getNumChannels();
    CompressorStage stage;
    stage.prepare (rate, channels);
    juce::dsp::Compressor<float> library;
    library.prepare ({ rate, 1024, (juce::uint32) channels });

    auto ours = input, theirs = input;
    // No block may exceed the 1024 samples the library is prepared for. One round of the five
    // sizes covers 1914 samples.
    const int blockSizes[] = { 512, 1, 300, 1024, 77 };
    auto block = 0;

    for (int start = 0; start < input.getNumSamples(); ++block)
    {
        const auto length = juce::jmin (blockSizes[block % 5], input.getNumSamples() - start);
        // Integer division holds a setting for blocksPerSetting blocks, which must not be zero:
        // with 3, blocks 0 to 2 take the first setting and blocks 3 to 5 the second. The remainder
        // starts the list again at its end.
        const auto& s = settings[(size_t) (block / blocksPerSetting) % settings.size()];

        stage.setParameters (s.thresholdDb, s.ratio, s.attackMs, s.releaseMs);
        // The buffer refers to the samples of ours from start on, so the stage works in place and
        // its state carries over between blocks.
        juce::AudioBuffer<float> a (ours.getArrayOfWritePointers(), channels, start, length);
        stage.process (a);

        library.setThreshold (s.thresholdDb);
        library.setRatio (s.ratio);
        library.setAttack (s.attackMs);
        library.setRelease (s.releaseMs);
        juce::AudioBuffer<float> b (theirs.getArrayOfWritePointers(), channels, start, length);
        juce::dsp::AudioBlock<float> audio (b);
        library.process (juce::dsp::ProcessContextReplacing<float> (audio));

        start += length;
    }

    return maxAbsDifference (ours, theirs);
}
}

TEST (CompressorStage, IdenticalToTheLibraryForEverySetting)
{
    for (const auto channels : { 1, 2, 3 })
    {
        const auto input = loudSpeech (channels, 48000.0, 3.0);

        for (const auto threshold : { 0.0f, -20.0f, -40.0f })
        {
            for (const auto& setting : choicesAt (threshold))
            {
                SCOPED_TRACE (testing::Message() << channels << " channels, " << threshold << " dB, ratio " << setting.ratio
                                                 << ", " << setting.attackMs << " ms, " << setting.releaseMs << " ms");
                // With a single setting in the list every block gets that one, whatever the last
                // argument.
                EXPECT_EQ (differenceToTheLibrary (input, 48000.0, { setting }, 1), 0.0f);
            }
        }
    }
}

TEST (CompressorStage, IdenticalToTheLibraryWhileSettingsChange)
{
    // Twelve choices at each of three thresholds make 36 settings. At three blocks each, one pass
    // takes 108 blocks, or 41007 samples, so 12 seconds go through the list more than twelve
    // times.
    auto all = choicesAt (0.0f);
    for (const auto threshold : { -20.0f, -40.0f })
        for (const auto& s : choicesAt (threshold))
            all.push_back (s);

    for (const auto channels : { 1, 2, 5 })
    {
        SCOPED_TRACE (channels);
        const auto input = loudSpeech (channels, 44100.0, 12.0);
        const auto difference = differenceToTheLibrary (input, 44100.0, all, 3);
        EXPECT_EQ (difference, 0.0f);
    }
}

// A non-finite sample leaves the library's envelope non-finite for good; the stage starts afresh.
TEST (CompressorStage, StartsAfreshAfterANonFiniteSample)
{
    const auto input = loudSpeech (2, 48000.0, 1.0);

    CompressorStage fresh;
    fresh.prepare (48000.0, 2);
    fresh.setParameters (-20.0f, 8.0f, 10.0f, 100.0f);
    auto expected = input;
    fresh.process (expected);

    CompressorStage stage;
    stage.prepare (48000.0, 2);
    stage.setParameters (-20.0f, 8.0f, 10.0f, 100.0f);
    auto poisoned = constantSignal (2, 64, 0.5f);
    poisoned.setSample (1, 10, std::numeric_limits<float>::infinity());
    stage.process (poisoned);

    // The stage is neither prepared nor given its parameters again, so it has to recover by itself
    // and keep its settings.
    auto actual = input;
    stage.process (actual);
    EXPECT_EQ (maxAbsDifference (expected, actual), 0.0f);
}
