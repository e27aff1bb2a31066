// What a host's own process depends on: a damaged project, a large offline block on a
// small-stack thread, a mono track on a stereo output. Through the built bundle.
#include "HostedPlugin.h"
#include "support/ProcessorHelpers.h"
#include "support/SmallStackThread.h"
#include "support/SpeechLikeSignal.h"
#include "support/StateEnvelope.h"

#include <gtest/gtest.h>

namespace
{
// Normalised values in parameter order. Comparing two of these vectors is exact, so the smallest
// shift in one parameter counts as a change.
std::vector<float> valuesOf (juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;
    for (auto* param : plugin.getParameters())
        values.push_back (param->getValue());
    return values;
}

// A mono input routed as the given output, rendered in one block.
juce::AudioBuffer<float> renderMono (const juce::AudioChannelSet& output, const juce::AudioBuffer<float>& voice)
{
    // If the plug-in does not load, the result has no channels; the caller's channel count
    // assertions catch that before any sample is read.
    auto plugin = loadHostedPlugin (48000.0, voice.getNumSamples());
    if (plugin == nullptr)
        return {};

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (output);
    EXPECT_TRUE (plugin->setBusesLayout (layout));
    // Prepared after the layout is set, so that the plug-in prepares for the channels it is about
    // to process.
    plugin->prepareToPlay (48000.0, voice.getNumSamples());

    juce::AudioBuffer<float> buffer (output.size(), voice.getNumSamples());
    buffer.copyFrom (0, 0, voice, 0, 0, voice.getNumSamples());
    // With a stereo output, channel 1 exists in the buffer but is no input. Filling it with 0.7
    // makes any use of it as input show in the result; with a mono output the loop does not run.
    for (int c = 1; c < buffer.getNumChannels(); ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.7f, buffer.getNumSamples());

    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);
    return buffer;
}
}

TEST (HostHardening, DeeplyNestedStateIsRefusedAndChangesNothing)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->getParameters()[1]->setValueNotifyingHost (0.8f);
    // Both snapshots are taken after the parameter is set, so they include a value this test chose
    // itself.
    const auto values = valuesOf (*plugin);
    const auto before = componentStateOf (*plugin);

    // Every <a> is closed again, so the document is well formed and its 40000 levels of nesting
    // are the only thing unusual about it.
    juce::String nested = R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMS>)";
    nested << juce::String::repeatedString ("<a>", 40000) << juce::String::repeatedString ("</a>", 40000) << "</PARAMS>";
    restoreComponentState (*plugin, envelope (nested));

    // The values are what the host sees, the component state is what the plug-in would save.
    // Comparing both also catches a change that reached only one of them.
    EXPECT_EQ (valuesOf (*plugin), values);
    EXPECT_EQ (componentStateOf (*plugin), before);
}

// 65536 stereo samples: 256 KB of stack would go on the gain stage alone.
TEST (HostHardening, LargeBlockOnASmallStackThreadProcesses)
{
    // One float per sample is 65536 * 4 = 262144 bytes, exactly the 256 * 1024 stack of the thread
    // below. A single block-sized array of floats on the stack would not fit.
    constexpr int blockSize = 65536;
    auto plugin = loadHostedPlugin (48000.0, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->getParameters()[7]->setValueNotifyingHost (0.75f);
    plugin->prepareToPlay (48000.0, blockSize);

    auto buffer = speechLikeSignal (2, 48000.0, blockSize / 48000.0);
    // The length went through seconds and back (65536 / 48000 is about 1.365 s), so this confirms
    // that rounding did not lose or add a sample.
    ASSERT_EQ (buffer.getNumSamples(), blockSize);
    // Loading and preparing stay on the test's own thread; only processBlock runs on the small
    // stack.
    runWithStackSize (256 * 1024, [&]
    {
        juce::MidiBuffer midi;
        plugin->processBlock (buffer, midi);
    });

    // Silence would pass the finite check below, so some output is required first.
    EXPECT_GT (buffer.getRMSLevel (0, 0, blockSize), 0.0f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (c, i))) << "channel " << c << ", sample " << i;
}

// Each render uses a new instance and the same voice, 24000 samples in one block, so the
// comparison can be exact and needs no tolerance.
TEST (HostHardening, MonoInputComesOutOnBothSidesAsItWouldAlone)
{
    const auto voice = speechLikeSignal (1, 48000.0, 0.5);
    const auto alone = renderMono (juce::AudioChannelSet::mono(), voice);
    const auto stereo = renderMono (juce::AudioChannelSet::stereo(), voice);
    ASSERT_EQ (alone.getNumChannels(), 1);
    ASSERT_EQ (stereo.getNumChannels(), 2);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < voice.getNumSamples(); ++i)
            ASSERT_EQ (stereo.getSample (c, i), alone.getSample (0, i)) << "channel " << c << ", sample " << i;
}

// Uses the processor class directly, because the meters are members of it that the hosted plug-in
// interface does not offer.
TEST (HostHardening, MonoInputOnAStereoOutputMetersAtItsOwnLevel)
{
    const auto voice = speechLikeSignal (1, 48000.0, 0.1);
    // First index: number of outputs minus one. Second index: 0 for the input meter, 1 for the
    // output meter.
    float levels[2][2] {};

    for (int outputs = 1; outputs <= 2; ++outputs)
    {
        TorvoAudioProcessor processor;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outputs));
        ASSERT_TRUE (processor.setBusesLayout (layout));
        processor.prepareToPlay (48000.0, voice.getNumSamples());

        juce::AudioBuffer<float> buffer (outputs, voice.getNumSamples());
        // The second channel is silent here. A meter that averaged it in would read lower with two
        // outputs than with one.
        buffer.clear();
        buffer.copyFrom (0, 0, voice, 0, 0, voice.getNumSamples());
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        levels[outputs - 1][0] = processor.meterInput.load();
        levels[outputs - 1][1] = processor.meterOutput.load();
    }

    // Meters stuck at the same low reading would satisfy the two equalities below, so a level
    // above -59 is required first.
    EXPECT_GT (levels[0][0], -59.0f);
    EXPECT_EQ (levels[1][0], levels[0][0]);
    EXPECT_EQ (levels[1][1], levels[0][1]);
}
