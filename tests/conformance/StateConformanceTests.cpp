// What validators do to a plug-in's state, through the built bundle in JUCE's VST3 host.
#include "HostedPlugin.h"
#include "support/ProcessorHelpers.h"
#include "support/StateEnvelope.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
juce::MemoryBlock stateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation (block);
    return block;
}

void restore (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& block)
{
    plugin.setStateInformation (block.getData(), (int) block.getSize());
}
}

TEST (Conformance, EveryParameterIsRestoredWithinItsStep)
{
    // 0.1 dB over each float range, one choice of each choice list.
    const float normalisedSteps[] = { 0.1f / 24.0f, 0.1f / 18.0f, 0.1f / 36.0f, 0.1f / 48.0f, 0.5f, 1.0f, 1.0f, 0.1f / 24.0f, 0.1f / 60.0f, 1.0f };
    constexpr int parameterCount = (int) std::size (normalisedSteps);

    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);
    auto& params = plugin->getParameters();
    juce::Random random (8);

    for (int round = 0; round < 20; ++round)
    {
        std::vector<float> saved;
        for (int i = 0; i < parameterCount; ++i)
        {
            // Round 0 puts every listed parameter at its bottom and round 1 at its top; the other
            // eighteen are random.
            params[i]->setValueNotifyingHost (round == 0 ? 0.0f : round == 1 ? 1.0f : random.nextFloat());
            // Read back instead of remembered, so the comparison starts from what the parameter
            // holds.
            saved.push_back (params[i]->getValue());
        }
        const auto block = stateOf (*plugin);

        // Moved away after the save, so that the first instance cannot pass just by still holding
        // the saved values.
        for (int i = 0; i < parameterCount; ++i)
            params[i]->setValueNotifyingHost (random.nextFloat());

        auto other = loadHostedPlugin();
        ASSERT_NE (other, nullptr);
        // The same block goes into the instance that wrote it and into a new one that has never
        // seen these values.
        for (auto* target : { plugin.get(), other.get() })
        {
            restore (*target, block);
            for (size_t i = 0; i < (size_t) parameterCount; ++i)
                EXPECT_NEAR (target->getParameters()[(int) i]->getValue(), saved[i], normalisedSteps[i]) << "round " << round << ", parameter " << i;
        }
    }
}

TEST (Conformance, StateAfterARestoreIsByteIdentical)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);
    auto& params = plugin->getParameters();
    // Nine different values, 0.37 to 0.77, clear of the range ends. Writing them as text, reading
    // them and writing them again must not drift by a single byte.
    for (int i = 0; i < 9; ++i)
        params[i]->setValueNotifyingHost (0.37f + 0.05f * (float) i);
    const auto first = stateOf (*plugin);

    auto other = loadHostedPlugin();
    ASSERT_NE (other, nullptr);
    restore (*other, first);
    EXPECT_EQ (stateOf (*other), first);

    restore (*plugin, first);
    EXPECT_EQ (stateOf (*plugin), first);
}

// A later version, or a tool, may add elements of its own with an "id": only "PARAM"
// children set parameters, and the others are written back where they were.
TEST (Conformance, OnlyParamChildrenSetParametersAndOthersAreSavedBack)
{
    // The XML placed inside PARAMS, and the text the makeup gain must show afterwards.
    struct Case
    {
        const char* children;
        const char* makeupGain;
    };

    const Case cases[] = {
        { R"(<SETTING id="MAKEUP_GAIN" value="-3.0"/>)", "1.5" },
        { R"(<PARAM id="MAKEUP_GAIN" value="4.0"/><SETTING id="MAKEUP_GAIN" value="-3.0"/>)", "4.0" },
        { R"(<SETTING id="MAKEUP_GAIN" value="-3.0"/><PARAM id="MAKEUP_GAIN" value="4.0"/>)", "4.0" },
        { R"(<param id="MAKEUP_GAIN" value="-3.0"/>)", "1.5" },
    };

    for (const auto& c : cases)
    {
        auto plugin = loadHostedPlugin();
        ASSERT_NE (plugin, nullptr);
        auto* makeup = plugin->getParameters()[7];
        // 1.5 appears in none of the cases' elements, so finding it afterwards means that no
        // element set the parameter. The last case relies on tag names being case-sensitive.
        makeup->setValueNotifyingHost (makeup->getValueForText ("1.5"));

        restoreComponentState (*plugin, envelope (juce::String (R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMS>)")
                                                  + c.children + "</PARAMS>"));

        EXPECT_EQ (makeup->getCurrentValueAsText(), c.makeupGain) << c.children;
        const auto saved = textOf (componentStateOf (*plugin));
        // The children must come back unchanged and in their order, directly after the opening
        // tag, with the PARAM elements that the restored state lacked following them.
        EXPECT_TRUE (saved.contains (juce::String ("<PARAMS>") + c.children + "<PARAM ")) << c.children << "\n" << saved;
    }
}

// JUCE's own VST3 host insists on the message thread for state calls, so this one talks
// to the processor directly, as a host that does not would.
TEST (Conformance, ThreadsStateSetFromABackgroundThreadWhileTheEditorIsOpen)
{
    TorvoAudioProcessor processor;
    // The two states differ in LOW_GAIN alone: 18 dB in loud, 0 dB in quiet.
    setPlain (processor, "LOW_GAIN", 18.0f);
    juce::MemoryBlock loud, quiet;
    processor.getStateInformation (loud);
    setPlain (processor, "LOW_GAIN", 0.0f);
    processor.getStateInformation (quiet);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    std::atomic<bool> done { false };
    std::thread restorer ([&]
    {
        for (int i = 0; i < 200; ++i)
        {
            // Even turns restore loud and odd ones quiet, so the last, turn 199, leaves the gain
            // at 0 dB. The checks at the end depend on this.
            const auto& block = i % 2 == 0 ? loud : quiet;
            processor.setStateInformation (block.getData(), (int) block.getSize());
        }
        done = true;
    });

    // The message loop keeps running during the restores, so the open editor handles its updates
    // while the state changes under it.
    while (! done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    restorer.join();
    // Gives updates still queued after the last restore time to reach the knob before it is read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_EQ (plainValue (processor, "LOW_GAIN"), 0.0f);
    auto& lowGainKnob = dynamic_cast<juce::Slider&> (*editor->getChildren()[2]);
    EXPECT_EQ (lowGainKnob.getValue(), 0.0);
}
