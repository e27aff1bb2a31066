/*
 * Runs blocks through the whole processor and compares the samples and the four meter values with
 * hand-worked numbers, with JUCE's own compressor and with ReferenceChain. The Chain fixture
 * prepares a stereo processor at 48 kHz before each test, and process works in place, so a test
 * that needs its input again keeps a copy. Envelopes, gains and glides carry over from block to
 * block until the next prepareToPlay. Many tests set LOW_GAIN to 0 to take the leveller out,
 * leaving the stage under test as the cause of a change.
 */
#include "support/ProcessorHelpers.h"
#include "support/ReferenceChain.h"
#include "support/SpeechLikeSignal.h"

#include <gtest/gtest.h>

namespace
{
struct Chain : ::testing::Test
{
    TorvoAudioProcessor p;
    juce::MidiBuffer midi;

    void SetUp() override { p.prepareToPlay (48000.0, 512); }

    void process (juce::AudioBuffer<float>& buffer) { p.processBlock (buffer, midi); }

    std::array<float, 4> published() const
    {
        // The order is input, leveller, compressor, output; the comparisons by index below rely on
        // it.
        return { p.meterInput.load(), p.meterLeveller.load(), p.meterCompressor.load(), p.meterOutput.load() };
    }
};

// The phase starts at zero in each call. At the default 1000 Hz and 48 kHz a cycle takes 48
// samples, so blocks of 480 hold ten whole cycles and can be repeated without a jump.
juce::AudioBuffer<float> sine (int channels, int samples, float amplitude, double hz = 1000.0, double rate = 48000.0)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate));
    return buffer;
}
}

TEST_F (Chain, InputGainScalesEverySampleAndTheLevelIsMeasuredAfterIt)
{
    setPlain (p, "LOW_GAIN", 0.0f);
    setPlain (p, "INPUT_GAIN", 6.0f);
    auto buffer = constantSignal (2, 64, 0.5f);
    process (buffer);
    // 6 dB is a factor of 10^(6/20) = 1.9953, which takes 0.5 to 0.9976. The gain is set after
    // prepareToPlay but before the first block, so it already holds in full here.
    EXPECT_NEAR (buffer.getSample (1, 10), 0.9976f, 1e-4f);
    EXPECT_NEAR (p.meterInput.load(), juce::Decibels::gainToDecibels (0.5f * std::pow (10.0f, 0.3f)), 1e-4f);
}

TEST_F (Chain, BlockLevelIsTheMeanOfTheChannelsRms)
{
    setPlain (p, "LOW_GAIN", 0.0f);
    juce::AudioBuffer<float> leftOnly (2, 480);
    leftOnly.clear();
    juce::FloatVectorOperations::fill (leftOnly.getWritePointer (0), 1.0f, 480);
    process (leftOnly);
    // The channels have RMS 1 and 0, whose mean 0.5 is -6.02 dB. Pooling the squares of both
    // channels would give 0.707 and read -3.01 dB.
    EXPECT_NEAR (p.meterInput.load(), -6.0206f, 1e-3f);

    setPlain (p, "INPUT_GAIN", 12.0f);
    p.prepareToPlay (48000.0, 512); // from the first sample, without a glide
    auto fullScale = sine (2, 4800, 1.0f);
    process (fullScale);
    // A full-scale sine has an RMS of -3.01 dB, and 12 dB of input gain lifts it to 8.99: the
    // level may read above 0 dB.
    EXPECT_NEAR (p.meterInput.load(), 8.99f, 0.01f);
}

TEST_F (Chain, EmptyBlocksStillPublishAllFourValues)
{
    juce::AudioBuffer<float> warmUp = sine (2, 4800, 0.3f);
    process (warmUp);
    const auto boost = p.meterLeveller.load();

    for (const auto& [channels, samples] : { std::pair { 2, 0 }, std::pair { 0, 64 } })
    {
        SCOPED_TRACE (channels);
        // 99 is a value no stage would publish here, so a meter that is skipped for an empty block
        // is caught.
        p.meterInput = 99.0f;
        p.meterLeveller = 99.0f;
        p.meterCompressor = 99.0f;
        p.meterOutput = 99.0f;
        juce::AudioBuffer<float> empty (channels, samples);
        process (empty);
        // No samples pass, so the boost must stay exactly where the warm-up left it while the
        // levels fall to -60 and the reduction to 0.
        EXPECT_EQ (published(), (std::array<float, 4> { -60.0f, boost, 0.0f, -60.0f }));
    }
}

TEST_F (Chain, SineAtPointTwoReadsAboutMinus17AndTheBoostSettlesAway)
{
    auto buffer = sine (2, 480, 0.2f);
    for (int block = 0; block < 300; ++block)
    {
        // A fresh copy for each block, because processing in place would otherwise feed the
        // boosted output back in and compound it.
        auto copy = buffer;
        process (copy);
    }
    // The RMS of a sine of amplitude 0.2 is 0.1414, or -16.99 dB. The 300 blocks last three
    // seconds, long enough for the initial boost to die away.
    EXPECT_NEAR (p.meterInput.load(), -17.0f, 0.05f);
    EXPECT_LT (p.meterLeveller.load(), 0.05f);
    EXPECT_EQ (p.meterCompressor.load(), 0.0f);
    EXPECT_NEAR (p.meterOutput.load(), p.meterInput.load(), 0.01f);
}

TEST_F (Chain, SilenceAfterPrepareReadsFloorLevelsAndARisingBoost)
{
    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    process (silence);
    const auto first = published();
    EXPECT_EQ (first[0], -60.0f);
    EXPECT_EQ (first[2], 0.0f);
    EXPECT_EQ (first[3], -60.0f);
    EXPECT_GT (first[1], 0.0f);
    process (silence);
    EXPECT_GT (p.meterLeveller.load(), first[1]);
}

// With the leveller off and unity gains, the output is exactly that of the library
// compressor set to the mapped ratio, attack and release.
TEST_F (Chain, ChoiceParametersMapToRatioAttackAndRelease)
{
    struct Case { int ratio, attack, release; float expectedRatio, attackMs, releaseMs; };
    const Case cases[] = {
        { 0, 0, 0, 2.0f, 10.0f, 100.0f },
        { 1, 1, 0, 8.0f, 40.0f, 100.0f },
        { 2, 0, 1, 20.0f, 10.0f, 200.0f },
        { 1, 1, 1, 8.0f, 40.0f, 200.0f },
    };

    auto input = speechLikeSignal (2, 48000.0, 4.0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expectedRatio);
        // A new processor for each case, so that no compressor envelope from the previous one
        // reaches the exact comparison below.
        TorvoAudioProcessor chain;
        chain.prepareToPlay (48000.0, 512);
        setPlain (chain, "LOW_GAIN", 0.0f);
        setPlain (chain, "COMP_THRESHOLD", -30.0f);
        setPlain (chain, "COMP_RATIO", (float) c.ratio);
        setPlain (chain, "COMP_ATTACK", (float) c.attack);
        setPlain (chain, "COMP_RELEASE", (float) c.release);
        const auto out = render (chain, input, 512);

        juce::dsp::Compressor<float> library;
        library.prepare ({ 48000.0, 512, 2 });
        library.setThreshold (-30.0f);
        library.setRatio (c.expectedRatio);
        library.setAttack (c.attackMs);
        library.setRelease (c.releaseMs);
        auto expected = input;
        juce::dsp::AudioBlock<float> block (expected);
        // The library takes the whole signal in one call while the processor gets blocks of 512.
        // The results can be equal because the compressor works sample by sample and keeps its
        // envelope between calls.
        library.process (juce::dsp::ProcessContextReplacing<float> (block));

        EXPECT_EQ (maxAbsDifference (out, expected), 0.0f);
        EXPECT_LT (maxAbsDifference (out, input), 1.0f) << "the compressor acted";
        EXPECT_GT (maxAbsDifference (out, input), 0.01f);
    }
}

TEST_F (Chain, PublishedReductionIsLimitedToMinus18)
{
    setPlain (p, "LOW_GAIN", 0.0f);
    setPlain (p, "COMP_THRESHOLD", -48.0f);
    setPlain (p, "COMP_RATIO", 2.0f);
    auto loud = constantSignal (2, 4800, 1.0f);
    process (loud);
    // 0 dB is 48 dB over the threshold, and a ratio of 20 takes away 48 * (1 - 1/20) = 45.6 dB.
    // The published value stops at -18.
    EXPECT_EQ (p.meterCompressor.load(), -18.0f);

    TorvoAudioProcessor mild;
    mild.prepareToPlay (48000.0, 4800);
    setPlain (mild, "LOW_GAIN", 0.0f);
    setPlain (mild, "COMP_THRESHOLD", -12.0f);
    auto steady = constantSignal (2, 48000, 0.5f);  // -6 dB: 6 dB over, ratio 2 takes 3 dB
    render (mild, steady, 4800);
    EXPECT_NEAR (mild.meterCompressor.load(), -3.0f, 0.05f);
}

TEST_F (Chain, CompressorEnvelopeCarriesAcrossBlocks)
{
    setPlain (p, "LOW_GAIN", 0.0f);
    setPlain (p, "COMP_THRESHOLD", -20.0f);
    auto loud = constantSignal (2, 4800, 0.9f);
    process (loud);
    // 0.05 is -26 dB, under the threshold of -20. A reduction on its very first sample can
    // therefore only come from the envelope the loud block left behind.
    auto quiet = constantSignal (2, 480, 0.05f);
    process (quiet);
    EXPECT_LT (quiet.getSample (0, 0), 0.05f);
    EXPECT_LT (p.meterCompressor.load(), 0.0f);
}

// A new makeup gain is reached in a straight line over 20 ms (960 samples), then held.
TEST_F (Chain, MakeupGainGlidesToANewValueOver20Ms)
{
    setPlain (p, "LOW_GAIN", 0.0f);
    auto first = constantSignal (2, 256, 1.0f);
    // This block settles the gain at 0 dB. Without it the new value would be the first one after
    // prepareToPlay and would apply at once, with no glide to observe.
    process (first);
    EXPECT_EQ (first.getSample (0, 255), 1.0f);

    setPlain (p, "MAKEUP_GAIN", -12.0f);
    auto second = constantSignal (2, 1024, 1.0f);
    process (second);
    const auto target = juce::Decibels::decibelsToGain (-12.0f);
    // The first sample is already one step along the line: the target is 0.2512, so a step is
    // 0.7488 / 960 = 0.00078. Sample 479 is step 480, the midpoint, and sample 959 is step 960,
    // which must hit the target exactly.
    EXPECT_NEAR (second.getSample (0, 0), 1.0f - (1.0f - target) / 960.0f, 1e-5f);
    EXPECT_NEAR (second.getSample (1, 479), (1.0f + target) / 2.0f, 1e-4f);
    for (int i = 959; i < 1024; ++i)
        ASSERT_EQ (second.getSample (0, i), target) << i;

    setPlain (p, "MAKEUP_GAIN", 12.0f);
    auto third = constantSignal (2, 4800, 0.5f);
    process (third);
    // 0.5 raised by 12 dB is about 1.99, or +6 dB, and the output level must show it above 0 dB.
    EXPECT_GT (p.meterOutput.load(), 0.0f);
}

TEST_F (Chain, MatchesTheChainAsDefinedWithEveryStageActive)
{
    ReferenceChain reference;
    reference.prepare (44100.0, 300, 2);
    p.prepareToPlay (44100.0, 300);

    // The values are positional: input gain, low gain, low threshold, compressor threshold, ratio,
    // attack, release, makeup. The processor receives the last choices as index 1, which stands
    // for ratio 8, 40 ms and 200 ms.
    const ReferenceChain::Settings settings { 3.0f, 12.0f, -30.0f, -20.0f, 8.0f, 40.0f, 200.0f, 2.0f };
    setPlain (p, "INPUT_GAIN", 3.0f);
    setPlain (p, "LOW_GAIN", 12.0f);
    setPlain (p, "LOW_THRESHOLD", -30.0f);
    setPlain (p, "COMP_THRESHOLD", -20.0f);
    setPlain (p, "COMP_RATIO", 1.0f);
    setPlain (p, "COMP_ATTACK", 1.0f);
    setPlain (p, "COMP_RELEASE", 1.0f);
    setPlain (p, "MAKEUP_GAIN", 2.0f);

    const auto input = speechLikeSignal (2, 44100.0, 8.0);
    auto expected = input;
    auto actual = input;
    for (int start = 0; start + 300 <= input.getNumSamples(); start += 300)
    {
        // Both buffers are views onto the long signals, so processing them writes the result
        // straight into expected and actual for the comparison at the end.
        juce::AudioBuffer<float> e (expected.getArrayOfWritePointers(), 2, start, 300);
        juce::AudioBuffer<float> a (actual.getArrayOfWritePointers(), 2, start, 300);
        reference.process (e, settings);
        process (a);
        // The block levels add their squares up in another order, which can move the last
        // digit of a level in dB: 1e-4 dB is still far below anything a meter shows.
        for (size_t i = 0; i < 4; ++i)
            ASSERT_NEAR (published()[i], reference.levels[i], 1e-4f) << "value " << i << " at sample " << start;
    }
    EXPECT_LT (maxAbsDifference (expected, actual), 1e-6f);
}
