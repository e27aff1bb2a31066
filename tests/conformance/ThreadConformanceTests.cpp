// The message thread and the audio thread at work on one instance at the same time.
#include "HostedPlugin.h"
#include "HostedProcessing.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Plays noise through a prepared plug-in on a thread of its own and adds up the bad samples until
// stopped.
struct RunningAudio
{
    explicit RunningAudio (juce::AudioPluginInstance& p, int blockSize) : plugin (p), size (blockSize)
    {
        plugin.prepareToPlay (48000.0, blockSize);
        thread = std::thread ([this]
        {
            while (running)
            {
                // One round is sixteen blocks, and the growing seed gives each round new noise.
                // The member called blocks counts these rounds.
                const auto check = processNoise (plugin, size * 16, { size }, 0.3f, blocks + 1);
                nonFinite += check.nonFinite;
                subnormal += check.subnormal;
                ++blocks;
            }
        });
    }

    ~RunningAudio() { stop(); }

    void stop()
    {
        running = false;
        // Makes a second call harmless, as the destructor stops again after a test has. Destroying
        // a thread that is still joinable would end the process.
        if (thread.joinable())
            thread.join();
    }

    juce::AudioPluginInstance& plugin;
    const int size;
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 }, nonFinite { 0 }, subnormal { 0 };
    std::thread thread;
};
}

TEST (Conformance, ThreadsParameterChangesFromTheMessageThreadWhileAudioRuns)
{
    auto plugin = loadHostedPlugin (48000.0, 16);
    ASSERT_NE (plugin, nullptr);
    auto& params = plugin->getParameters();
    juce::Random random (13);

    // Declared after the plug-in, so a test that returns early joins the thread before the
    // instance is destroyed.
    RunningAudio audio (*plugin, 16);
    for (int change = 0; change < 800; ++change)
    {
        // The first eight parameters in turn, a hundred changes each, with the message loop run
        // after every twentieth change.
        params[change % 8]->setValueNotifyingHost (random.nextFloat());
        if (change % 20 == 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    audio.stop();

    EXPECT_GT (audio.blocks.load(), 0);
    EXPECT_EQ (audio.nonFinite.load(), 0);
    EXPECT_EQ (audio.subnormal.load(), 0);
}
