/*
 * Covers what the processor tells a host before and around the audio work: fixed properties, bus
 * layout, initial meter values, the double precision call and the editor. Most cases query a newly
 * constructed processor without prepareToPlay, so these answers must already hold after the
 * constructor.
 */
#include "processor/TorvoAudioProcessor.h"

#include <gtest/gtest.h>

TEST (ProcessorShell, FixedAnswersToTheHost)
{
    TorvoAudioProcessor p;
    EXPECT_EQ (p.getName(), "Torvo-One");
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "");
    // Selecting a program that does not exist must be ignored, not stored: the current one is
    // still 0.
    p.setCurrentProgram (3);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_FALSE (p.supportsDoublePrecisionProcessing());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getLatencySamples(), 0);
}

TEST (ProcessorShell, TwoEnabledStereoBusesNamedInputAndOutput)
{
    TorvoAudioProcessor p;
    // The counts are asserted first, since the lines below dereference bus 0 in each direction.
    ASSERT_EQ (p.getBusCount (true), 1);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (p.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (p.getBus (true, 0)->isEnabledByDefault());
    EXPECT_TRUE (p.getBus (false, 0)->isEnabledByDefault());
}

TEST (ProcessorShell, NewProcessorPublishesTheInitialLevels)
{
    TorvoAudioProcessor p;
    // -60 dB is what the level meters show for silence, and 0 dB on the other two means no boost
    // and no reduction.
    EXPECT_EQ (p.meterInput.load(), -60.0f);
    EXPECT_EQ (p.meterLeveller.load(), 0.0f);
    EXPECT_EQ (p.meterCompressor.load(), 0.0f);
    EXPECT_EQ (p.meterOutput.load(), -60.0f);
}

TEST (ProcessorShell, DoublePrecisionBlockIsLeftUntouched)
{
    TorvoAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<double> buffer (2, 64);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            buffer.setSample (c, i, 0.01 * i - c);
    juce::AudioBuffer<double> copy (buffer);
    juce::MidiBuffer midi;

    p.processBlock (buffer, midi);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ (buffer.getSample (c, i), copy.getSample (c, i));
}

TEST (ProcessorShell, EditorIsEightHundredBySixHundred)
{
    TorvoAudioProcessor p;
    // The caller owns the editor that createEditor returns. It is declared after the processor so
    // that it is destroyed first, while the processor it belongs to still exists.
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 800);
    EXPECT_EQ (editor->getHeight(), 600);
}
