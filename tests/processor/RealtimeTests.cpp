#include "support/ProcessorHelpers.h"
#include "support/RealtimeWatch.h"
#include "support/SpeechLikeSignal.h"

#include <gtest/gtest.h>

TEST (Realtime, ProcessBlockNeitherAllocatesNorLocks)
{
    if (! RealtimeWatch::available())
        GTEST_SKIP() << "the sanitizer runtime owns malloc and the locks; the main build runs this test";

    TorvoAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    auto speech = speechLikeSignal (2, 48000.0, 2.0);
    juce::MidiBuffer midi;
    juce::Random random (11);

    // A watch that sees nothing would pass vacuously: make sure it sees.
    {
        RealtimeWatch watch;
        std::vector<float> v (100);
        juce::CriticalSection section;
        const juce::ScopedLock lock (section);
        ASSERT_GT (watch.allocations(), 0u);
        ASSERT_GT (watch.locks(), 0u);
    }

    for (int block = 0; block < 180; ++block)
    {
        // The host and the editor change parameters between blocks.
        for (auto* param : p.getParameters())
            param->setValueNotifyingHost (random.nextFloat());

        const auto start = (block * 512) % (speech.getNumSamples() - 512);
        juce::AudioBuffer<float> buffer (speech.getArrayOfWritePointers(), 2, start, 512);

        RealtimeWatch watch;
        // Bypass switched now and then, which crossfades.
        if (block % 20 < 15)
            p.processBlock (buffer, midi);
        else
            p.processBlockBypassed (buffer, midi);
        ASSERT_EQ (watch.allocations(), 0u) << "block " << block;
        ASSERT_EQ (watch.locks(), 0u) << "block " << block;
    }
}
