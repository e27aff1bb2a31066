#include "support/ProcessorHelpers.h"
#include "support/ReferenceChain.h"
#include "support/SpeechLikeSignal.h"

#include <gtest/gtest.h>

#include <limits>

// One bad sample from a host must not break the plug-in until it is prepared again.
TEST (ChainRecovery, AfterANonFiniteBlockAudioComesOutAsAfterPrepare)
{
    const auto speech = speechLikeSignal (2, 48000.0, 3.0);

    TorvoAudioProcessor fresh;
    fresh.prepareToPlay (48000.0, 512);
    setPlain (fresh, "COMP_THRESHOLD", -30.0f);
    const auto expected = render (fresh, speech, 512);

    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        SCOPED_TRACE (bad);
        TorvoAudioProcessor p;
        p.prepareToPlay (48000.0, 512);
        setPlain (p, "COMP_THRESHOLD", -30.0f);
        render (p, speechLikeSignal (2, 48000.0, 1.0, 7), 512);

        auto poisoned = constantSignal (2, 512, 0.2f);
        poisoned.setSample (0, 100, bad);
        render (p, poisoned, 512);

        const auto after = render (p, speech, 512);
        EXPECT_EQ (maxAbsDifference (after, expected), 0.0f);
        EXPECT_TRUE (std::isfinite (p.meterLeveller.load()));
    }
}

// Clearing decayed state during silence must change nothing audible: the output
// matches the chain as defined, which keeps every subnormal.
TEST (ChainRecovery, ClearingDecayedStateLeavesTheOutputAsDefined)
{
    const auto rate = 48000.0;

    juce::AudioBuffer<float> loudThenSilent (2, (int) (rate * 150));
    loudThenSilent.clear();
    juce::Random random (3);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < (int) rate; ++i)
            loudThenSilent.setSample (c, i, random.nextFloat() * 1.6f - 0.8f);
    // Sound again after the long silence shows the state the silence left behind.
    const auto again = speechLikeSignal (2, rate, 3.0);
    for (int c = 0; c < 2; ++c)
        loudThenSilent.copyFrom (c, loudThenSilent.getNumSamples() - again.getNumSamples(), again, c, 0, again.getNumSamples());

    // A voice on the left only: the right channel's envelope dies away while the left plays.
    auto leftOnly = speechLikeSignal (2, rate, 20.0);
    leftOnly.clear (1, 0, leftOnly.getNumSamples());

    struct Case { const char* name; juce::AudioBuffer<float> signal; float lowGain; };
    const Case cases[] = {
        { "left only", leftOnly, 6.0f },
        { "speech", speechLikeSignal (2, rate, 20.0), 6.0f },
        { "loud then silent", loudThenSilent, 6.0f },
        { "loud then silent, leveller off", loudThenSilent, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ReferenceChain::Settings settings;
        settings.lowGainDb = c.lowGain;
        settings.compThresholdDb = -24.0f;
        settings.ratio = 20.0f;

        ReferenceChain reference;
        reference.prepare (rate, 512, 2);
        auto expected = c.signal;
        for (int start = 0; start < expected.getNumSamples(); start += 512)
        {
            juce::AudioBuffer<float> block (expected.getArrayOfWritePointers(), 2, start, juce::jmin (512, expected.getNumSamples() - start));
            reference.process (block, settings);
        }

        TorvoAudioProcessor p;
        p.prepareToPlay (rate, 512);
        setPlain (p, "LOW_GAIN", c.lowGain);
        setPlain (p, "COMP_THRESHOLD", -24.0f);
        setPlain (p, "COMP_RATIO", 2.0f);
        const auto actual = render (p, c.signal, 512);

        EXPECT_LE (maxAbsDifference (expected, actual), 1e-6f);
    }
}
