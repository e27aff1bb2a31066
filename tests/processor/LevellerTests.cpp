/*
 * Checks the leveller at three depths: the coefficient function alone, the stage applied to a
 * LevellerState, and the processor rendering whole signals. The processor cases go through
 * LevellerFixture, where prepare has to run before a signal is rendered, and they start from the
 * default parameters. Most inputs are constant signals, because their settled boost can be worked
 * out by hand: the distance from the level up to the threshold, limited by LOW_GAIN. That boost is
 * read from meterLeveller, from the samples, or from both.
 */
#include "processor/Leveller.h"
#include "support/ProcessorHelpers.h"
#include "support/SpeechLikeSignal.h"

#include <gtest/gtest.h>

TEST (LevellerCoefficients, MatchTheTableAt48kHz)
{
    struct Row { float lowGain; float attack, release, gain; };
    const Row rows[] = {
        { 0.0f,  0.000231455f, 0.0000297615f, 0.000694203f },
        { 6.0f,  0.000463199f, 0.0000598957f, 0.00150480f },
        { 12.0f, 0.000791429f, 0.000103162f,  0.00291436f },
        { 18.0f, 0.00173460f,  0.000231455f,  0.0103626f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.lowGain);
        const auto c = levellerCoefficients (row.lowGain, 48000.0);
        // The coefficients run from about 3e-5 to 1e-2, so the ratio to the table is compared with
        // 1. A fixed absolute tolerance would be far too loose for the small ones.
        EXPECT_NEAR (c.attack / row.attack, 1.0f, 2e-5f);
        EXPECT_NEAR (c.release / row.release, 1.0f, 2e-5f);
        EXPECT_NEAR (c.gain / row.gain, 1.0f, 2e-5f);
    }
}

TEST (LevellerCoefficients, RateZeroCountsAs44100AndGainIsLimitedTo18)
{
    const auto atZero = levellerCoefficients (6.0f, 0.0);
    const auto at44k = levellerCoefficients (6.0f, 44100.0);
    EXPECT_EQ (atZero.attack, at44k.attack);
    EXPECT_EQ (atZero.release, at44k.release);
    EXPECT_EQ (atZero.gain, at44k.gain);

    EXPECT_EQ (levellerCoefficients (30.0f, 48000.0).gain, levellerCoefficients (18.0f, 48000.0).gain);
}

TEST (Leveller, LevelExactlyAtTheThresholdTargetsNoBoost)
{
    // The threshold is converted from 0.1 itself, about -20 dB, so that level and threshold meet
    // exactly instead of missing each other by the rounding of a typed number.
    const LevellerSettings s { juce::Decibels::gainToDecibels (0.1f, -60.0f), 18.0f, { 0.5f, 0.5f, 0.5f } };
    LevellerState state;
    state.envelope = 0.1f;
    // A boost of 4 dB moving towards 0 with a coefficient of 0.5 lands on 4 + 0.5 * (0 - 4) = 2
    // after one sample. Starting from 0 would hide a stage that does nothing.
    state.gainDb = 4.0f;
    juce::AudioBuffer<float> sample (1, 1);
    sample.setSample (0, 0, 0.1f);
    applyLeveller (sample, state, s);
    EXPECT_EQ (state.envelope, 0.1f);
    EXPECT_FLOAT_EQ (state.gainDb, 2.0f);
}

namespace
{
struct LevellerFixture : ::testing::Test
{
    TorvoAudioProcessor p;

    void prepare (int channels, double rate = 48000.0)
    {
        p.setPlayConfigDetails (channels, channels, rate, 512);
        p.prepareToPlay (rate, 512);
    }
};
}

// 0.01 is -40 dB, 10 dB short of the threshold at -30. With LOW_GAIN at 18 the whole shortfall is
// made up; with 6 the boost stops at 6. Twenty seconds give the envelope and the gain time to
// settle.
TEST_F (LevellerFixture, DcBelowThresholdConvergesToTheShortfallOrTheLimit)
{
    struct Case { float lowGain; float boostDb; };
    for (const auto c : { Case { 18.0f, 10.0f }, Case { 6.0f, 6.0f } })
    {
        SCOPED_TRACE (c.lowGain);
        prepare (2);
        setPlain (p, "LOW_THRESHOLD", -30.0f);
        setPlain (p, "LOW_GAIN", c.lowGain);

        const auto out = render (p, constantSignal (2, 48000 * 20, 0.01f), 512);
        EXPECT_NEAR (p.meterLeveller.load(), c.boostDb, 0.01f);
        EXPECT_NEAR (out.getSample (0, out.getNumSamples() - 1), 0.01f * juce::Decibels::decibelsToGain (c.boostDb), 2e-5f);
        EXPECT_EQ (out.getSample (0, out.getNumSamples() - 1), out.getSample (1, out.getNumSamples() - 1));
    }
}

// Silence counts as -60 dB. A threshold of -24 leaves a shortfall of 36 dB, so LOW_GAIN limits the
// boost to 6; a threshold of -48 leaves 12, which is below the 18 allowed.
TEST_F (LevellerFixture, SilenceRisesTowardsTheSmallerOfGainAndThresholdPlus60)
{
    struct Case { float lowGain, lowThreshold, limit; };
    for (const auto c : { Case { 6.0f, -24.0f, 6.0f }, Case { 18.0f, -48.0f, 12.0f } })
    {
        SCOPED_TRACE (c.limit);
        prepare (2);
        setPlain (p, "LOW_GAIN", c.lowGain);
        setPlain (p, "LOW_THRESHOLD", c.lowThreshold);

        auto previous = 0.0f;
        juce::AudioBuffer<float> silence (2, 512);
        juce::MidiBuffer midi;
        for (int block = 0; block < 400; ++block)
        {
            silence.clear();
            p.processBlock (silence, midi);
            ASSERT_GE (p.meterLeveller.load(), previous);
            previous = p.meterLeveller.load();
            ASSERT_EQ (silence.getMagnitude (0, 512), 0.0f);
        }
        EXPECT_NEAR (previous, c.limit, 0.01f);
    }
}

TEST_F (LevellerFixture, ZeroGainPassesSamplesUnchanged)
{
    prepare (2);
    setPlain (p, "LOW_GAIN", 0.0f);
    // 0.001 is -60 dB, far under the default threshold of -24, so a boost that ignored LOW_GAIN
    // would show up in the samples.
    auto in = constantSignal (2, 4800, 0.001f);
    const auto out = render (p, in, 480);
    EXPECT_EQ (maxAbsDifference (in, out), 0.0f);
    EXPECT_EQ (p.meterLeveller.load(), 0.0f);
}

TEST_F (LevellerFixture, SteadySignalAboveThresholdIsNeverAttenuated)
{
    prepare (2);
    const auto in = constantSignal (2, 48000, 0.3f);
    const auto out = render (p, in, 512);
    // The envelope has to climb to 0.3 first, and until it passes the threshold the early samples
    // may be boosted. Hence a lower bound for the samples, and a boost near zero at the end.
    for (int i = 0; i < out.getNumSamples(); ++i)
        ASSERT_GE (out.getSample (0, i), 0.3f);
    EXPECT_LT (p.meterLeveller.load(), 0.01f);
}

TEST_F (LevellerFixture, StereoChannelsShareOneFactorFromTheLouderChannel)
{
    prepare (2);
    juce::AudioBuffer<float> in (2, 48000);
    in.clear();
    juce::FloatVectorOperations::fill (in.getWritePointer (1), 0.004f, 48000);
    // One non-zero sample on the left is enough to read the factor there. It stays below the 0.004
    // on the right, so the right channel decides the envelope throughout and the mono run below
    // must match exactly.
    in.setSample (0, 4000, 0.002f);

    auto out = render (p, in, 512);
    const auto factor = out.getSample (1, 4000) / 0.004f;
    EXPECT_GT (factor, 1.5f);
    EXPECT_FLOAT_EQ (out.getSample (0, 4000) / 0.002f, factor);

    TorvoAudioProcessor mono;
    mono.setPlayConfigDetails (1, 1, 48000.0, 512);
    mono.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> right (1, 48000);
    right.copyFrom (0, 0, in, 1, 0, 48000);
    const auto monoOut = render (mono, right, 512);
    // The second buffer is a view onto channel 1 of the stereo output, not a copy, so out has to
    // outlive the comparison.
    EXPECT_EQ (maxAbsDifference (monoOut, juce::AudioBuffer<float> (out.getArrayOfWritePointers() + 1, 1, 48000)), 0.0f);
}

// The stage itself, given a wider buffer than the processor's buses now take: it levels
// channels 0 and 1 and passes the rest unchanged.
TEST (Leveller, AThirdChannelLeavesTheStageUnchanged)
{
    LevellerState state;
    const LevellerSettings settings { -24.0f, 6.0f, levellerCoefficients (6.0f, 48000.0) };
    auto out = constantSignal (3, 9600, 0.002f);
    applyLeveller (out, state, settings);
    EXPECT_GT (out.getSample (0, 9599), 0.0021f);
    EXPECT_EQ (out.getSample (0, 9599), out.getSample (1, 9599));
    for (int i = 0; i < 9600; ++i)
        ASSERT_EQ (out.getSample (2, i), 0.002f);
}

TEST_F (LevellerFixture, OutputDoesNotDependOnTheBlockSize)
{
    const auto in = speechLikeSignal (2, 48000.0, 6.0);
    for (const auto floor : { -80.0f, -50.0f, -20.0f })
    {
        SCOPED_TRACE (floor);
        setPlain (p, "FLOOR", floor);
        // Both renders start from a fresh prepare, because an envelope or gain left over from the
        // first would make the second differ. The blocks of 1024 are twice the size announced to
        // prepareToPlay.
        prepare (2);
        const auto small = render (p, in, 64);
        prepare (2);
        const auto large = render (p, in, 1024);
        EXPECT_LT (maxAbsDifference (small, large), 1e-6f);
    }
}
