// What validators do to a plug-in's processing, through the built bundle in JUCE's VST3 host.
#include "HostedPlugin.h"
#include "HostedProcessing.h"
#include "support/RealtimeWatch.h"

#include <gtest/gtest.h>

namespace
{
// Noise spread evenly over -a to a has an rms of a / sqrt (3), so the callers pass 0.3 / sqrt (3),
// about 0.173, for processNoise's default amplitude. The output's rms must then lie between about
// 0.0087 and 3.46, which is 26 dB either way.
void expectClean (const BlockCheck& check, double inputRms)
{
    EXPECT_EQ (check.nonFinite, 0);
    EXPECT_EQ (check.subnormal, 0);
    // Leveller, compressor and gains together stay within a few tens of dB of the input.
    EXPECT_GT (check.rms(), inputRms * 0.05);
    EXPECT_LT (check.rms(), inputRms * 20.0);
}
}

TEST (Conformance, OpensColdAndWarmAndManyAtOnce)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    for (int i = 0; i < 12; ++i)
    {
        // All twelve stay alive together until the clear below, and each is prepared and run while
        // the others exist.
        instances.push_back (loadHostedPlugin (44100.0, 128));
        ASSERT_NE (instances.back(), nullptr) << "instance " << i;
    }

    for (auto& instance : instances)
    {
        instance->prepareToPlay (44100.0, 128);
        expectClean (processNoise (*instance, 4410, { 128 }), 0.3 / std::sqrt (3.0));
    }

    // Every instance is gone before the next load, so this one opens after a full teardown in the
    // same process.
    instances.clear();
    auto warm = loadHostedPlugin();
    ASSERT_NE (warm, nullptr);
}

TEST (Conformance, NoiseAtEveryRateAndBlockSize)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);

    for (const auto rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
        for (const auto blockSize : { 1, 7, 64, 512, 4096 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (blockSize));
            plugin->prepareToPlay (rate, blockSize);
            // A quarter of a second at each setting: 11025 samples at 44100 Hz, which is 11025
            // blocks of 1 but only three of 4096.
            expectClean (processNoise (*plugin, (int) (rate * 0.25), { blockSize }), 0.3 / std::sqrt (3.0));
            plugin->releaseResources();
        }
}

TEST (Conformance, VaryingBlockSizesIncludingEmptyOnes)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 1024);
    // No size exceeds the 1024 announced to prepareToPlay. One pass through the list carries 2441
    // samples, and its two empty blocks advance the count by one each.
    expectClean (processNoise (*plugin, 48000, { 0, 1, 1024, 17, 0, 333, 2, 1000, 64 }), 0.3 / std::sqrt (3.0));
}

TEST (Conformance, SilenceStaysCleanForAMinute)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);
    // A loud second first, so that the silence starts from a plug-in whose state has been driven
    // by signal.
    processNoise (*plugin, 48000, { 512 }, 0.9f);
    const auto silence = processNoise (*plugin, 48000 * 60, { 512 }, 0.0f);
    EXPECT_EQ (silence.nonFinite, 0);
    EXPECT_EQ (silence.subnormal, 0);
    // The sum runs from the first silent block, so any tail left over from the noise would make
    // this fail.
    EXPECT_EQ (silence.rms(), 0.0);
}

TEST (Conformance, RandomAutomationEvery32Samples)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 32);
    auto& params = plugin->getParameters();
    juce::Random random (21);
    juce::AudioBuffer<float> block (2, 32);
    juce::MidiBuffer midi;
    BlockCheck check;

    for (int n = 0; n < 6000; ++n)
    {
        // Every parameter but the host's bypass, to the ends of their ranges too.
        for (int i = 0; i < params.size() - 1; ++i)
        {
            // About one change in ten goes to the bottom of the range and one in ten to the top;
            // the rest land anywhere. The fixed seed repeats the same sequence on each run.
            const auto choice = random.nextInt (10);
            params[i]->setValueNotifyingHost (choice == 0 ? 0.0f : choice == 1 ? 1.0f : random.nextFloat());
        }

        fillWithNoise (block, random, 0.5f);
        plugin->processBlock (block, midi);
        check.add (block, 2);
    }

    EXPECT_EQ (check.nonFinite, 0);
    EXPECT_EQ (check.subnormal, 0);
    // Random gains leave no fixed level to expect, so this only rules out an output that has gone
    // silent.
    EXPECT_GT (check.rms(), 0.01);
}

TEST (Conformance, PrepareAgainWithoutReleaseAtAnotherRateAndSize)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (44100.0, 64);
    expectClean (processNoise (*plugin, 44100, { 64 }), 0.3 / std::sqrt (3.0));
    // No releaseResources comes before this: rate and block size first go up, then both drop below
    // where they began.
    plugin->prepareToPlay (96000.0, 2048);
    expectClean (processNoise (*plugin, 96000, { 2048, 100 }), 0.3 / std::sqrt (3.0));
    plugin->prepareToPlay (22050.0, 16);
    expectClean (processNoise (*plugin, 22050, { 16 }), 0.3 / std::sqrt (3.0));
}

TEST (Conformance, BusDisabledAndEnabledAgain)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);

    ASSERT_TRUE (plugin->enableAllBuses());
    auto* input = plugin->getBus (true, 0);
    ASSERT_NE (input, nullptr);

    // The bus is switched while the plug-in is not prepared, and releaseResources comes before it
    // is switched back, since a bus layout is not to change during playback.
    ASSERT_TRUE (input->enable (false));
    plugin->prepareToPlay (48000.0, 256);
    // processNoise sizes its buffer by the larger of the input and output counts, so the outputs
    // still have channels here. What level comes out without an input is left open.
    const auto withoutInput = processNoise (*plugin, 12000, { 256 });
    EXPECT_EQ (withoutInput.nonFinite, 0);
    EXPECT_EQ (withoutInput.subnormal, 0);
    plugin->releaseResources();

    ASSERT_TRUE (input->enable (true));
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
    plugin->prepareToPlay (48000.0, 256);
    expectClean (processNoise (*plugin, 12000, { 256 }), 0.3 / std::sqrt (3.0));
}

// Debian's JUCE 7.0.5 VST3 wrapper copies each input bus's channel map on every block
// (one allocation); JUCE 8 does not. Anything beyond that would be the plug-in's.
TEST (Conformance, AudioCallbackThroughTheWrapperAllocatesNothingOfItsOwn)
{
    if (! RealtimeWatch::available())
        GTEST_SKIP() << "the sanitizer runtime owns malloc; the main build runs this test";

    constexpr std::size_t wrapperAllocationsPerBlock = JUCE_MAJOR_VERSION < 8 ? 1 : 0;

    auto plugin = loadHostedPlugin (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    auto& params = plugin->getParameters();
    params[1]->setValueNotifyingHost (1.0f);
    params[3]->setValueNotifyingHost (0.2f);
    plugin->prepareToPlay (48000.0, 256);
    // These blocks run before any counting, so what is set up once in the first callbacks is not
    // held against the later ones.
    processNoise (*plugin, 4800, { 256 });

    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer midi;
    juce::Random random (4);

    for (int n = 0; n < 200; ++n)
    {
        // A hundred blocks of noise, then a hundred of silence, so both are held to the same
        // count.
        fillWithNoise (block, random, n < 100 ? 0.3f : 0.0f);
        // Made after the noise is filled, so that the count covers processBlock alone. The
        // comparison is for equality, so fewer allocations than expected fail as well.
        RealtimeWatch watch;
        plugin->processBlock (block, midi);
        ASSERT_EQ (watch.allocations(), wrapperAllocationsPerBlock) << "block " << n;
    }
}
