// The LV2 bundle run through lilv, against the VST3 bundle run through JUCE's VST3 host:
// the same shared code must give the same samples in both formats.
#include "HostedPlugin.h"
#include "lv2/Lv2Host.h"
#include "processor/TorvoParameters.h"
#include "support/RealtimeWatch.h"
#include "support/SpeechLikeSignal.h"

#include <gtest/gtest.h>
#include <lv2/state/state.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Changed settings, as the VST3's host texts and the LV2's port values.
struct Setting
{
    const char* symbol;
    const char* text;
    float value;
};
const Setting changedSettings[] = {
    { "input_gain", "3.0", 3.0f },          { "low_gain", "12.0", 12.0f },
    { "low_threshold", "-30.0", -30.0f },   { "comp_threshold", "-20.0", -20.0f },
    { "comp_ratio", "Hard", 1.0f },         { "comp_attack", "Slow", 1.0f },
    { "comp_release", "Slow", 1.0f },       { "makeup_gain", "-2.0", -2.0f },
    { "floor", "-50.0", -50.0f },           { "trim", "Auto", 1.0f },
};
// The settings a project of 1.2.0 can hold: all but the floor and the trim.
constexpr size_t firstReleaseSettings = 8;

juce::AudioBuffer<float> speech (int channels)
{
    return speechLikeSignal (channels, sampleRate, 8.0);
}

struct Lv2Processing : ::testing::Test
{
    UridMap urids;
    HostFeatures features { urids, blockSize, (float) sampleRate };
    Lv2World stereo { builtLv2SearchPath(), torvoLv2Uri };
    Lv2World mono { builtLv2SearchPath(), torvoMonoLv2Uri };

    std::unique_ptr<Lv2Instance> instantiate (int channels = 2)
    {
        auto instance = std::make_unique<Lv2Instance> (channels == 1 ? mono : stereo, urids, features.list(), sampleRate,
                                                       blockSize);
        EXPECT_TRUE (instance->valid());
        return instance;
    }

    static void applyChangedSettings (Lv2Instance& instance, size_t count = std::size (changedSettings))
    {
        for (size_t i = 0; i < count; ++i)
            instance.setControl (changedSettings[i].symbol, changedSettings[i].value);
    }

    static juce::AudioBuffer<float> render (Lv2Instance& instance, int channels = 2)
    {
        auto audio = speech (channels);
        instance.process (audio);
        return audio;
    }

    void SetUp() override
    {
        ASSERT_NE (stereo.plugin, nullptr);
        ASSERT_NE (mono.plugin, nullptr);
    }
};

// The VST3 with the same settings (the first `count` of them), set as a host sets them from
// the first block on, or from the given block on.
juce::AudioBuffer<float> renderThroughVst3 (int channels, bool changeSettings, int changeAtBlock = 0,
                                            size_t count = std::size (changedSettings))
{
    auto plugin = loadHostedPlugin (sampleRate, blockSize);
    if (plugin == nullptr)
        return {};

    const auto layout = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    EXPECT_TRUE (plugin->setBusesLayout ({ { layout }, { layout } }));
    plugin->prepareToPlay (sampleRate, blockSize);

    auto& params = plugin->getParameters();
    auto audio = speech (channels);
    juce::MidiBuffer midi;
    for (int start = 0, block = 0; start < audio.getNumSamples(); start += blockSize, ++block)
    {
        for (int i = 0; changeSettings && block == changeAtBlock && i < (int) count; ++i)
            params[i]->setValueNotifyingHost (params[i]->getValueForText (changedSettings[i].text));
        juce::AudioBuffer<float> piece (audio.getArrayOfWritePointers(), channels, start,
                                        juce::jmin (blockSize, audio.getNumSamples() - start));
        plugin->processBlock (piece, midi);
    }
    return audio;
}

// The parameters' values in the plug-in's own block of a saved state, by ID: what the
// processor, and the editor that follows its parameters, hold.
std::map<juce::String, juce::String> stateBlockValues (const std::string& turtle)
{
    const auto text = juce::String (turtle).fromFirstOccurrenceOf (":StateString> \"", false, false).upToFirstOccurrenceOf ("\"", false, false);
    juce::MemoryBlock block;
    std::map<juce::String, juce::String> values;
    if (! block.fromBase64Encoding (text))
        return values;
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
        for (const auto* child : xml->getChildIterator())
            values[child->getStringAttribute ("id")] = child->getStringAttribute ("value");
    return values;
}

bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}
}

TEST_F (Lv2Processing, BitIdenticalToTheVst3InMonoAndStereoAtDefaultAndChangedSettings)
{
    for (const auto channels : { 1, 2 })
    {
        for (const auto changed : { false, true })
        {
            SCOPED_TRACE (juce::String (channels) + (changed ? " channels, changed settings" : " channels, defaults"));
            auto instance = instantiate (channels);
            ASSERT_TRUE (instance->valid());
            if (changed)
                applyChangedSettings (*instance);

            const auto lv2Output = render (*instance, channels);
            EXPECT_TRUE (sameSamples (lv2Output, renderThroughVst3 (channels, changed)));
            EXPECT_FALSE (sameSamples (lv2Output, speech (channels)));
        }
    }
}

TEST_F (Lv2Processing, APortChangedMidStreamTakesEffectAtThatBlock)
{
    constexpr int changeAtBlock = 300;
    auto instance = instantiate();
    auto audio = speech (2);
    const auto changeAt = changeAtBlock * blockSize;
    juce::AudioBuffer<float> before (audio.getArrayOfWritePointers(), 2, 0, changeAt);
    juce::AudioBuffer<float> after (audio.getArrayOfWritePointers(), 2, changeAt, audio.getNumSamples() - changeAt);
    instance->process (before);
    applyChangedSettings (*instance);
    instance->process (after);

    EXPECT_TRUE (sameSamples (audio, renderThroughVst3 (2, true, changeAtBlock)));
}

// Out of range, a value is held at the range's end; not a number, it is ignored and the
// last good value stays.
TEST_F (Lv2Processing, OutOfRangeValuesAreClampedAndNonFiniteOnesIgnored)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto infinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* symbol;
        float value, sameAs;
    };
    const Case cases[] {
        { "makeup_gain", 40.0f, 12.0f },    { "makeup_gain", -40.0f, -12.0f },  { "comp_ratio", 7.0f, 2.0f },
        { "comp_ratio", -3.0f, 0.0f },      { "comp_attack", 0.7f, 1.0f },      { "makeup_gain", nan, -2.0f },
        { "makeup_gain", infinity, -2.0f }, { "low_gain", -infinity, 12.0f },   { "floor", -200.0f, -80.0f },
        { "floor", 0.0f, -20.0f },          { "floor", nan, -50.0f },
    };

    // The changed settings for a block, then one value changed.
    const auto renderWith = [this] (const char* symbol, float value)
    {
        auto instance = instantiate();
        applyChangedSettings (*instance);
        auto audio = speech (2);
        juce::AudioBuffer<float> first (audio.getArrayOfWritePointers(), 2, 0, blockSize);
        instance->process (first);
        instance->setControl (symbol, value);
        juce::AudioBuffer<float> rest (audio.getArrayOfWritePointers(), 2, blockSize, audio.getNumSamples() - blockSize);
        instance->process (rest);
        return audio;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.symbol) + " = " + std::to_string (c.value));
        EXPECT_TRUE (sameSamples (renderWith (c.symbol, c.value), renderWith (c.symbol, c.sameAs)));
    }
}

// As an lv2:toggled port: off at 0, on for any value above.
TEST_F (Lv2Processing, DisabledPassesTheInputUnchanged)
{
    for (const auto on : { 1.0f, 0.5f, 0.4f, 0.01f })
    {
        SCOPED_TRACE (on);
        auto instance = instantiate();
        applyChangedSettings (*instance);
        instance->setControl ("enabled", 0.0f);
        EXPECT_TRUE (sameSamples (render (*instance), speech (2)));

        // Enabled again, it processes.
        instance->setControl ("enabled", on);
        EXPECT_FALSE (sameSamples (render (*instance), speech (2)));
    }
}

// A host that gives no urid:map (lv2apply) gets a plug-in that processes; only its state
// declines.
TEST_F (Lv2Processing, WithoutUridMapItProcessesAndItsStateDeclines)
{
    const LV2_Feature* noFeatures[] = { nullptr };
    Lv2Instance instance (stereo, urids, noFeatures, sampleRate, blockSize);
    ASSERT_TRUE (instance.valid());
    applyChangedSettings (instance);
    EXPECT_TRUE (sameSamples (render (instance), renderThroughVst3 (2, true)));

    const auto* iface = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance.instance, LV2_STATE__interface));
    ASSERT_NE (iface, nullptr);
    const auto store = [] (LV2_State_Handle, uint32_t, const void*, size_t, uint32_t, uint32_t) { return LV2_STATE_SUCCESS; };
    EXPECT_EQ (iface->save (lilv_instance_get_handle (instance.instance), store, nullptr, 0, nullptr), LV2_STATE_ERR_NO_FEATURE);
}

TEST_F (Lv2Processing, TheLevelsArePublishedOnTheOutputPorts)
{
    auto instance = instantiate();
    applyChangedSettings (*instance);
    auto audio = speech (2);
    std::map<std::string, juce::Range<float>> seen;
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, blockSize);
        instance->process (block);
        for (const auto* symbol : { "input_level", "leveller_boost", "gain_reduction", "output_level" })
            seen[symbol] = start == 0 ? juce::Range<float>::withStartAndLength (instance->control (symbol), 0.0f)
                                      : seen[symbol].getUnionWith (instance->control (symbol));
    }

    // Speech at uneven levels with pauses: the levels move over the whole of their ranges.
    EXPECT_EQ (seen["input_level"].getStart(), -60.0f);
    EXPECT_GT (seen["input_level"].getEnd(), -30.0f);
    EXPECT_GT (seen["leveller_boost"].getEnd(), 6.0f);
    EXPECT_LE (seen["leveller_boost"].getEnd(), 12.0f);
    // The reduction as the amount taken away: 0 at rest, as generic meters read it.
    EXPECT_EQ (seen["gain_reduction"].getStart(), 0.0f);
    EXPECT_GT (seen["gain_reduction"].getEnd(), 1.0f);
    EXPECT_GT (seen["output_level"].getEnd(), -30.0f);

    // Disabled, they read what passes: the input at its level, nothing lifted or reduced.
    instance->setControl ("enabled", 0.0f);
    for (int start = 0; start < 4 * blockSize; start += blockSize)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, blockSize);
        instance->process (block);
    }
    EXPECT_GT (instance->control ("input_level"), -60.0f);
    EXPECT_EQ (instance->control ("output_level"), instance->control ("input_level"));
    EXPECT_EQ (instance->control ("leveller_boost"), 0.0f);
    EXPECT_EQ (instance->control ("gain_reduction"), 0.0f);
}

// A project saves the ports' values and the plug-in's state; a fresh instance given both
// renders as the one saved.
TEST_F (Lv2Processing, SavedStateRestoredIntoAFreshInstanceRendersTheSame)
{
    for (const auto channels : { 1, 2 })
    {
        SCOPED_TRACE (channels);
        auto original = instantiate (channels);
        applyChangedSettings (*original);
        const auto expected = render (*original, channels);
        const auto saved = original->saveState (channels == 1 ? mono : stereo);
        EXPECT_NE (saved.find ("StateString"), std::string::npos) << saved;

        auto restored = instantiate (channels);
        restored->restoreState (channels == 1 ? mono : stereo, saved);
        EXPECT_TRUE (sameSamples (render (*restored, channels), expected));
    }
}

// Every order in which a host may set the ports and restore or save a state ends with the
// plug-in running, and saving, the values the host set last: the host's port values are
// the settings, and the plug-in's state does not outvote them.
TEST_F (Lv2Processing, WhatTheHostSetLastRunsInEveryOrderOfPortsAndState)
{
    // Settings other than the changed ones, each away from its default too.
    const Setting other[] = {
        { "input_gain", "", -3.5f },    { "low_gain", "", 18.0f },   { "low_threshold", "", -20.0f },
        { "comp_threshold", "", -18.0f }, { "comp_ratio", "", 2.0f }, { "comp_attack", "", 0.0f },
        { "comp_release", "", 0.0f },   { "makeup_gain", "", 6.0f }, { "floor", "", TorvoParameters::floorAutoDb },
        { "trim", "", 0.0f },
    };
    const auto set = [] (Lv2Instance& instance, const Setting (&settings)[10])
    {
        for (const auto& setting : settings)
            instance.setControl (setting.symbol, setting.value);
    };
    // A state of the other settings, saved after they ran.
    const auto otherState = [&]
    {
        auto instance = instantiate();
        set (*instance, other);
        render (*instance);
        return instance->saveState (stereo);
    }();
    using Ports = Lv2Instance::Ports;
    // The other settings ran, then the changed ones went into the host's own copy, as
    // Ardour moves controls with its engine stopped, and the host saved.
    const auto savedBeforeThePortsTookTheChanges = [&]
    {
        auto original = instantiate();
        set (*original, other);
        render (*original);
        for (const auto& setting : changedSettings)
            original->setControlInTheHostsCopy (setting.symbol, setting.value);
        return original->saveState (stereo);
    };

    struct Order
    {
        const char* name;
        std::function<void (Lv2Instance&)> steps;
    };
    const Order orders[] {
        { "the ports set, then a state restored without its ports",
          [&] (Lv2Instance& i) { applyChangedSettings (i); i.restoreState (stereo, otherState, Ports::notRestored); } },
        { "a state restored with its ports, then the ports set",
          [&] (Lv2Instance& i) { i.restoreState (stereo, otherState); applyChangedSettings (i); } },
        { "a port written between a restore and the next block",
          [&] (Lv2Instance& i)
          {
              render (i);
              i.restoreState (stereo, otherState);
              for (const auto& setting : other)
                  i.setControl (setting.symbol, setting.value);
              applyChangedSettings (i);
          } },
        { "controls moved and saved with no block run, reopened as Ardour does (ports, then the state)",
          [&] (Lv2Instance& i) { i.restoreState (stereo, savedBeforeThePortsTookTheChanges(), Ports::beforeTheState); } },
        { "ports set and saved after a block ran, reopened as Ardour does",
          [&] (Lv2Instance& i)
          {
              auto original = instantiate();
              applyChangedSettings (*original);
              render (*original);
              i.restoreState (stereo, original->saveState (stereo), Ports::beforeTheState);
          } },
        { "ports set and saved with no block run, reopened by lilv (the state, then the ports)",
          [&] (Lv2Instance& i)
          {
              auto original = instantiate();
              set (*original, other);
              render (*original);
              applyChangedSettings (*original);
              i.restoreState (stereo, original->saveState (stereo));
          } },
        { "a state saved by a host whose ports had not taken its values, restored without its ports",
          [&] (Lv2Instance& i)
          {
              applyChangedSettings (i);
              i.restoreState (stereo, savedBeforeThePortsTookTheChanges(), Ports::notRestored);
          } },
    };

    auto reference = instantiate();
    applyChangedSettings (*reference);
    const auto expected = render (*reference);
    const auto expectedState = reference->saveState (stereo);
    ASSERT_EQ (stateBlockValues (expectedState).size(), std::size (changedSettings));

    for (const auto& order : orders)
    {
        SCOPED_TRACE (order.name);
        auto instance = instantiate();
        order.steps (*instance);
        // Saved before the next block too, the state holds the host's values.
        const auto beforeTheBlock = instance->saveState (stereo);
        EXPECT_EQ (stateBlockValues (beforeTheBlock), stateBlockValues (expectedState));
        instance->restart();
        EXPECT_TRUE (sameSamples (render (*instance), expected));
        EXPECT_EQ (stateBlockValues (instance->saveState (stereo)), stateBlockValues (expectedState));
    }
}

// 1.2.0's LV2 had no parameter ports; its projects hold the settings in the state only.
// They open with those settings, and a port moved afterwards still takes effect.
TEST_F (Lv2Processing, AProjectSavedWith120OpensWithItsSettings)
{
    const auto saved = juce::File (TORVO_FIXTURES_DIR).getChildFile ("lv2-state-1.2.0.ttl").loadFileAsString();
    ASSERT_TRUE (saved.contains ("StateString"));

    auto restored = instantiate();
    restored->restoreState (stereo, saved.toStdString());
    EXPECT_TRUE (sameSamples (render (*restored), renderThroughVst3 (2, true, 0, firstReleaseSettings)));

    auto reference = instantiate();
    applyChangedSettings (*reference, firstReleaseSettings);
    render (*reference);
    for (auto* instance : { restored.get(), reference.get() })
        instance->setControl ("makeup_gain", 6.0f);
    const auto louder = render (*restored);
    EXPECT_TRUE (sameSamples (louder, render (*reference)));
}

// The audio thread's whole LV2 path, port changes included: no allocation, no lock.
TEST_F (Lv2Processing, RunAllocatesAndLocksNothing)
{
    if (! RealtimeWatch::available())
        GTEST_SKIP() << "the sanitizer runtime owns malloc; the main build runs this test";

    auto instance = instantiate();
    auto audio = speech (2);
    juce::AudioBuffer<float> warmUp (audio.getArrayOfWritePointers(), 2, 0, 10 * blockSize);
    instance->process (warmUp);

    for (int n = 10; n < 200; ++n)
    {
        // Every few blocks a setting moves, as automation moves it.
        if (const auto& setting = changedSettings[n % std::size (changedSettings)]; n % 7 == 0)
            instance->setControl (setting.symbol, n % 14 == 0 ? setting.value : 0.0f);
        instance->setControl ("enabled", n % 50 < 45 ? 1.0f : 0.0f);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, n * blockSize, blockSize);
        RealtimeWatch watch;
        instance->process (block);
        ASSERT_EQ (watch.allocations(), 0u) << "block " << n;
        ASSERT_EQ (watch.locks(), 0u) << "block " << n;
    }
}
