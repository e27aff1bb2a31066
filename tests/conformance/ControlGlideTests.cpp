// A control moved while audio plays adds no click, in the VST3 through JUCE's host and in
// the LV2 through lilv: a -20 dBFS 1 kHz sine, each control jumped across its range at a
// block boundary, at several block sizes.
#include "HostedPlugin.h"
#include "lv2/Lv2Host.h"
#include "processor/CompressorSettings.h"
#include "processor/TorvoAudioProcessor.h"
#include "processor/TorvoParameters.h"
#include "support/Fingerprints.h"
#include "support/ReferenceChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace
{
constexpr double rate = 48000.0;
constexpr double toneHz = 1000.0;
constexpr int jumpAt = 8192;                  // a boundary of every block size below
constexpr int length = jumpAt + 16384;        // a third of a second after the jump
constexpr int glideEnds = (int) (0.05 * rate); // after the jump

// Plain values by parameter ID; "BYPASS" is 1 for bypassed.
using Settings = std::map<std::string, float>;

struct Jump
{
    const char* id;
    float from, to;
    Settings base; // the other settings, for a control that acts only with them
};

// With the compressor at work (20 dB over its threshold), for the controls that shape it.
const Settings compressing { { TorvoParameters::compThreshold, -40.0f } };
// Without the leveller, whose boost would remember for a while the level it heard during
// the input gain's glide.
const Settings notLevelling { { TorvoParameters::lowGain, 0.0f } };
// Made up, as a user sets a quiet voice: re-engaged after bypass, the chain must not come
// back with a boost for the silence it last heard.
const Settings madeUp { { TorvoParameters::makeupGain, 6.0f } };
// With the tone 8 dB below the leveller's threshold, for the boost to follow LOW_GAIN.
const Settings belowTheThreshold { { TorvoParameters::lowThreshold, -12.0f } };

const Jump jumps[] {
    { TorvoParameters::inputGain, -12.0f, 12.0f, notLevelling }, { TorvoParameters::inputGain, 12.0f, -12.0f, notLevelling },
    { TorvoParameters::lowGain, 0.0f, 18.0f, belowTheThreshold }, { TorvoParameters::lowGain, 18.0f, 0.0f, belowTheThreshold },
    { TorvoParameters::lowThreshold, -48.0f, -12.0f, {} },   { TorvoParameters::lowThreshold, -12.0f, -48.0f, {} },
    { TorvoParameters::compThreshold, -48.0f, 0.0f, {} },    { TorvoParameters::compThreshold, 0.0f, -48.0f, {} },
    { TorvoParameters::compRatio, 0.0f, 2.0f, compressing }, { TorvoParameters::compRatio, 2.0f, 0.0f, compressing },
    { TorvoParameters::compAttack, 0.0f, 1.0f, compressing }, { TorvoParameters::compAttack, 1.0f, 0.0f, compressing },
    { TorvoParameters::compRelease, 0.0f, 1.0f, compressing }, { TorvoParameters::compRelease, 1.0f, 0.0f, compressing },
    { TorvoParameters::makeupGain, -12.0f, 12.0f, {} },      { TorvoParameters::makeupGain, 12.0f, -12.0f, {} },
    { TorvoParameters::floor, -80.0f, -20.0f, {} },          { TorvoParameters::floor, -20.0f, -80.0f, {} },
    { "BYPASS", 0.0f, 1.0f, compressing },                   { "BYPASS", 1.0f, 0.0f, compressing },
    { "BYPASS", 1.0f, 0.0f, madeUp },
};

juce::AudioBuffer<float> tone()
{
    juce::AudioBuffer<float> audio (2, length);
    const auto amplitude = juce::Decibels::decibelsToGain (-20.0f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
            audio.setSample (c, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * toneHz * i / rate));
    return audio;
}

// A plug-in as a host drives it: settings changed between blocks, blocks processed.
struct Host
{
    virtual ~Host() = default;
    virtual bool valid() const = 0;
    virtual void set (const Settings&) = 0;
    virtual void process (juce::AudioBuffer<float>&) = 0;
};

class Vst3Host final : public Host
{
public:
    explicit Vst3Host (int blockSize) : plugin (loadHostedPlugin (rate, blockSize))
    {
        if (plugin != nullptr)
            plugin->prepareToPlay (rate, blockSize);
    }

    bool valid() const override { return plugin != nullptr; }

    void set (const Settings& settings) override
    {
        for (const auto& setting : settings)
        {
            const auto& id = setting.first;
            if (id == "BYPASS")
            {
                plugin->getBypassParameter()->setValueNotifyingHost (setting.second);
                continue;
            }
            const auto index = std::distance (std::begin (TorvoParameters::allIds),
                                              std::find_if (std::begin (TorvoParameters::allIds), std::end (TorvoParameters::allIds),
                                                            [&id] (const char* known) { return id == known; }));
            const auto& ranged = *reference.parameters.getParameter (id);
            plugin->getParameters()[(int) index]->setValueNotifyingHost (ranged.convertTo0to1 (setting.second));
        }
    }

    void process (juce::AudioBuffer<float>& block) override { plugin->processBlock (block, midi); }

private:
    const TorvoAudioProcessor reference; // for the parameters' ranges
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::MidiBuffer midi;
};

class Lv2PortHost final : public Host
{
public:
    explicit Lv2PortHost (int blockSize)
        : features (urids, blockSize, (float) rate), instance (world, urids, features.list(), rate, blockSize)
    {
    }

    bool valid() const override { return world.plugin != nullptr && instance.valid(); }

    void set (const Settings& settings) override
    {
        for (const auto& [id, plain] : settings)
        {
            if (id == "BYPASS")
                instance.setControl ("enabled", plain > 0.5f ? 0.0f : 1.0f);
            else
                instance.setControl (juce::String (id).toLowerCase().toStdString(), plain);
        }
    }

    void process (juce::AudioBuffer<float>& block) override { instance.process (block); }

private:
    UridMap urids;
    HostFeatures features;
    Lv2World world { builtLv2SearchPath() };
    Lv2Instance instance;
};

// The tone with the settings `before` up to the jump and `after` from it, in blocks.
juce::AudioBuffer<float> render (Host& host, int blockSize, const Settings& before, const Settings& after)
{
    auto audio = tone();
    for (int start = 0; start < length; start += blockSize)
    {
        if (start == 0 || start == jumpAt)
            host.set (start == 0 ? before : after);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, juce::jmin (blockSize, length - start));
        host.process (block);
    }
    return audio;
}

// The chain as defined, each setting in force from the block it is given in: what the
// output must be once a glide is over. Bypassed, it runs on a copy whose output is not heard.
juce::AudioBuffer<float> renderDefined (int blockSize, const Settings& before, const Settings& after)
{
    const auto definedFor = [] (const Settings& settings)
    {
        const auto value = [&settings] (const char* id, float otherwise)
        {
            const auto found = settings.find (id);
            return found != settings.end() ? found->second : otherwise;
        };
        ReferenceChain::Settings s;
        s.inputGainDb = value (TorvoParameters::inputGain, 0.0f);
        s.lowGainDb = value (TorvoParameters::lowGain, 6.0f);
        s.lowThresholdDb = value (TorvoParameters::lowThreshold, -24.0f);
        s.compThresholdDb = value (TorvoParameters::compThreshold, 0.0f);
        s.ratio = compressorRatio ((int) value (TorvoParameters::compRatio, 0.0f));
        s.attackMs = compressorAttackMs ((int) value (TorvoParameters::compAttack, 0.0f));
        s.releaseMs = compressorReleaseMs ((int) value (TorvoParameters::compRelease, 0.0f));
        s.makeupGainDb = value (TorvoParameters::makeupGain, 0.0f);
        s.floorDb = value (TorvoParameters::floor, -80.0f);
        return std::pair { s, value ("BYPASS", 0.0f) > 0.5f };
    };

    ReferenceChain chain;
    chain.prepare (rate, blockSize, 2);
    auto audio = tone();
    for (int start = 0; start < length; start += blockSize)
    {
        const auto [settings, bypassed] = definedFor (start < jumpAt ? before : after);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, juce::jmin (blockSize, length - start));
        if (! bypassed)
            chain.process (block, settings);
        else
        {
            juce::AudioBuffer<float> unheard;
            unheard.makeCopyOf (block);
            chain.process (unheard, settings);
        }
    }
    return audio;
}

// The largest step from one sample to the next against the largest step a steady sine of
// the output's amplitude there takes (its amplitude is the largest magnitude within a
// period either side): a glide stays near 1, a click goes far beyond.
double largestStepAgainstTheSines (const juce::AudioBuffer<float>& audio)
{
    const auto period = (int) std::lround (rate / toneHz);
    const auto sineStep = 2.0 * std::sin (juce::MathConstants<double>::pi * toneHz / rate);
    auto worst = 0.0;
    for (int c = 0; c < audio.getNumChannels(); ++c)
    {
        const auto* x = audio.getReadPointer (c);
        for (int i = period + 1; i < audio.getNumSamples() - period; ++i)
        {
            auto amplitude = 0.0f;
            for (int j = i - period; j <= i + period; ++j)
                amplitude = std::max (amplitude, std::abs (x[j]));
            worst = std::max (worst, std::abs ((double) x[i] - x[i - 1]) / (sineStep * amplitude));
        }
    }
    return worst;
}

// The largest step from one sample to the next in the 200 ms after the jump against the
// largest in the period before it or in the output's last period, once all has settled:
// a chain that comes back with a boost for what it last heard swells the tone above both.
double largestStepAfterTheJumpAgainstTheSteady (const juce::AudioBuffer<float>& audio)
{
    const auto largestStep = [&audio] (int from, int to)
    {
        auto largest = 0.0;
        for (int c = 0; c < audio.getNumChannels(); ++c)
            for (int i = from; i < to; ++i)
                largest = std::max (largest, std::abs ((double) audio.getSample (c, i) - audio.getSample (c, i - 1)));
        return largest;
    };
    const auto period = (int) std::lround (rate / toneHz);
    return largestStep (jumpAt + 1, jumpAt + (int) (0.2 * rate))
           / std::max (largestStep (jumpAt - period, jumpAt), largestStep (length - period, length));
}

double largestDifferenceFrom (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start)
{
    auto worst = 0.0;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = start; i < a.getNumSamples(); ++i)
            worst = std::max (worst, std::abs ((double) a.getSample (c, i) - b.getSample (c, i)));
    return worst;
}
} // namespace

TEST (ControlGlide, NoControlStepsTheOutputAndEachGlideEndsWithin50Ms)
{
    for (const auto blockSize : { 1, 64, 512, 4096 })
        for (const auto& jump : jumps)
            for (const auto format : { "VST3", "LV2" })
            {
                SCOPED_TRACE (std::string (format) + " " + jump.id + " " + std::to_string (jump.from) + " -> "
                              + std::to_string (jump.to) + ", blocks of " + std::to_string (blockSize));
                auto before = jump.base, after = jump.base;
                before[jump.id] = jump.from;
                after[jump.id] = jump.to;

                std::unique_ptr<Host> host;
                if (format == std::string ("VST3"))
                    host = std::make_unique<Vst3Host> (blockSize);
                else
                    host = std::make_unique<Lv2PortHost> (blockSize);
                ASSERT_TRUE (host->valid());
                const auto output = render (*host, blockSize, before, after);

                EXPECT_LT (largestStepAgainstTheSines (output), 1.5);
                if (jump.id == std::string ("BYPASS"))
                    EXPECT_LT (largestStepAfterTheJumpAgainstTheSteady (output), 1.5);
                // Once the glide is over, the output is that of the settings as they are.
                EXPECT_LE (largestDifferenceFrom (output, renderDefined (blockSize, before, after), jumpAt + glideEnds), 1.0e-6);
            }
}

// Settings that do not move render every sample and publish every level as kept, with
// the floor Auto and a fixed floor, in mono and stereo: the glides change nothing of a
// steady setting. Made by tests/support/Fingerprints.h when the floor came to judge the
// voice's band (renders with the floor Off are held to the first release's elsewhere).
TEST (ControlGlide, SettingsThatDoNotMoveRenderAsKept)
{
    auto settings = fingerprints::presetsWithFloor ("Auto");
    settings.push_back ({ "fixed-floor", { "3", "12", "-30", "-20", "Hard", "Slow", "Slow", "-2", "-50" } });
    fingerprints::expectRendersAsKept (fingerprints::fixture ("fingerprints-floor-in-voice-band.txt"), settings);
}
