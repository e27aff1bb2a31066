// Bypassed, the chain goes on listening; where it comes back must not depend on where the
// host's blocks end, the block that fades into bypass included.
#include "support/ProcessorHelpers.h"
#include "support/SpeechLikeSignal.h"
#include "processor/TorvoParameters.h"

#include <gtest/gtest.h>

TEST (BypassListening, BypassedAndBackRendersTheSameInAnyBlocks)
{
    constexpr double rate = 48000.0;
    constexpr int bypassFrom = 16384, bypassTo = 49152; // boundaries of every block size below
    const auto speech = speechLikeSignal (2, rate, 2.0);

    const auto renderIn = [&speech] (int blockSize)
    {
        TorvoAudioProcessor p;
        setPlain (p, TorvoParameters::lowGain, 12.0f);
        setPlain (p, TorvoParameters::compThreshold, -30.0f);
        setPlain (p, TorvoParameters::floor, TorvoParameters::floorAutoDb);
        setPlain (p, TorvoParameters::trim, (float) TorvoParameters::trimAuto);
        p.prepareToPlay (rate, blockSize);
        auto audio = speech;
        juce::MidiBuffer midi;
        for (int start = 0; start < audio.getNumSamples(); start += blockSize)
        {
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, juce::jmin (blockSize, audio.getNumSamples() - start));
            if (start >= bypassFrom && start < bypassTo)
                p.processBlockBypassed (block, midi);
            else
                p.processBlock (block, midi);
        }
        return audio;
    };

    const auto inLargeBlocks = renderIn (4096);
    for (const auto blockSize : { 1, 64, 512 })
        EXPECT_EQ (maxAbsDifference (renderIn (blockSize), inLargeBlocks), 0.0f) << blockSize;
}
