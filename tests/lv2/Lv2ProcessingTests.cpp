// The LV2 bundle run through lilv, against the VST3 bundle run through JUCE's VST3 host:
// the same shared code must give the same samples in both formats.
#include "HostedPlugin.h"
#include "lv2/Lv2Host.h"
#include "processor/TorvoParameters.h"
#include "support/SpeechLikeSignal.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Changed settings, as the VST3's host texts and the LV2's plain values.
struct Setting
{
    const char* id;
    const char* text;
    float plain;
};
const Setting changedSettings[] = {
    { TorvoParameters::inputGain, "3.0", 3.0f },         { TorvoParameters::lowGain, "12.0", 12.0f },
    { TorvoParameters::lowThreshold, "-30.0", -30.0f },  { TorvoParameters::compThreshold, "-20.0", -20.0f },
    { TorvoParameters::compRatio, "Hard", 1.0f },        { TorvoParameters::compAttack, "Slow", 1.0f },
    { TorvoParameters::compRelease, "Slow", 1.0f },      { TorvoParameters::makeupGain, "-2.0", -2.0f },
};

const juce::AudioBuffer<float>& speech()
{
    static const auto signal = speechLikeSignal (2, sampleRate, 8.0);
    return signal;
}

struct Lv2Processing : ::testing::Test
{
    Lv2World lv2 { builtLv2SearchPath() };
    UridMap urids;
    HostFeatures features { urids, blockSize, (float) sampleRate };

    std::unique_ptr<Lv2Instance> instantiate()
    {
        auto instance = std::make_unique<Lv2Instance> (lv2, urids, features.list(), sampleRate, blockSize);
        EXPECT_TRUE (instance->valid());
        return instance;
    }

    static void applyChangedSettings (Lv2Instance& instance)
    {
        for (const auto& s : changedSettings)
            instance.setParameter (s.id, s.plain);
    }

    static juce::AudioBuffer<float> render (Lv2Instance& instance)
    {
        auto audio = speech();
        instance.process (audio);
        return audio;
    }

    void SetUp() override { ASSERT_NE (lv2.plugin, nullptr); }
};

juce::AudioBuffer<float> renderThroughVst3 (bool changeSettings)
{
    auto plugin = loadHostedPlugin (sampleRate, blockSize);
    if (plugin == nullptr)
        return {};

    auto& params = plugin->getParameters();
    for (int i = 0; changeSettings && i < 8; ++i)
    {
        const auto& s = changedSettings[i];
        EXPECT_STREQ (s.id, TorvoParameters::allIds[i]);
        params[i]->setValueNotifyingHost (params[i]->getValueForText (s.text));
    }

    plugin->prepareToPlay (sampleRate, blockSize);
    auto audio = speech();
    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start,
                                        juce::jmin (blockSize, audio.getNumSamples() - start));
        plugin->processBlock (block, midi);
    }
    return audio;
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

TEST_F (Lv2Processing, BitIdenticalToTheVst3AtDefaultAndChangedSettings)
{
    for (const auto changed : { false, true })
    {
        SCOPED_TRACE (changed ? "changed settings" : "defaults");
        auto instance = instantiate();
        ASSERT_TRUE (instance->valid());
        if (changed)
            applyChangedSettings (*instance);

        const auto lv2Output = render (*instance);
        const auto vst3Output = renderThroughVst3 (changed);
        EXPECT_TRUE (sameSamples (lv2Output, vst3Output));
        EXPECT_FALSE (sameSamples (lv2Output, speech()));
    }
}

TEST_F (Lv2Processing, SavedStateRestoredIntoAFreshInstanceRendersTheSame)
{
    auto original = instantiate();
    ASSERT_TRUE (original->valid());
    applyChangedSettings (*original);
    const auto expected = render (*original);

    // Saved after the render, as a host saves a project, and restored before any audio.
    const auto saved = original->saveState (lv2);
    ASSERT_NE (saved.find ("StateString"), std::string::npos) << saved;

    auto restored = instantiate();
    ASSERT_TRUE (restored->valid());
    restored->restoreState (lv2, saved);
    EXPECT_TRUE (sameSamples (render (*restored), expected));

    auto fresh = instantiate();
    ASSERT_TRUE (fresh->valid());
    EXPECT_FALSE (sameSamples (render (*fresh), expected));
}

TEST_F (Lv2Processing, DisabledPassesTheInputUnchanged)
{
    auto instance = instantiate();
    ASSERT_TRUE (instance->valid());
    applyChangedSettings (*instance);
    instance->setEnabled (false);
    EXPECT_TRUE (sameSamples (render (*instance), speech()));

    // Enabled again, it processes.
    instance->setEnabled (true);
    EXPECT_FALSE (sameSamples (render (*instance), speech()));
}
