#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>

// The signal chain written out plainly from its definition and nothing else: no guard
// against non-finite samples, no clearing of decayed state. It is the yardstick for the
// processor's output in the tests and for its cost in the benchmark.
class ReferenceChain
{
public:
    struct Settings
    {
        float inputGainDb = 0.0f, lowGainDb = 6.0f, lowThresholdDb = -24.0f, compThresholdDb = 0.0f;
        float ratio = 2.0f, attackMs = 10.0f, releaseMs = 100.0f, makeupGainDb = 0.0f;
    };

    void prepare (double sampleRate, int blockSize, int channels)
    {
        rate = sampleRate;
        envelope = 0.0f;
        boostDb = 0.0f;
        const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) blockSize, (juce::uint32) channels };
        compressor.prepare (spec);
        makeup.prepare (spec);
    }

    void process (juce::AudioBuffer<float>& buffer, const Settings& s)
    {
        const auto n = buffer.getNumSamples();
        const auto channels = buffer.getNumChannels();

        buffer.applyGain (std::pow (10.0f, s.inputGainDb * 0.05f));
        levels[0] = level (buffer);

        leveller (buffer, s);
        levels[1] = boostDb;

        compressor.setThreshold (s.compThresholdDb);
        compressor.setRatio (s.ratio);
        compressor.setAttack (s.attackMs);
        compressor.setRelease (s.releaseMs);
        const auto before = level (buffer);
        juce::dsp::AudioBlock<float> block (buffer);
        if (channels > 0 && n > 0)
            compressor.process (juce::dsp::ProcessContextReplacing<float> (block));
        levels[2] = juce::jlimit (-18.0f, 0.0f, level (buffer) - before);

        makeup.setGainDecibels (s.makeupGainDb);
        makeup.process (juce::dsp::ProcessContextReplacing<float> (block));
        levels[3] = level (buffer);
    }

    // The leveller stage alone, sample by sample.
    void leveller (juce::AudioBuffer<float>& buffer, const Settings& s)
    {
        const auto w = std::sqrt (juce::jlimit (0.0f, 1.0f, s.lowGainDb / 18.0f));
        const auto cAttack = coefficient (0.09 + (0.012 - 0.09) * w);
        const auto cRelease = coefficient (0.7 + (0.09 - 0.7) * w);
        const auto cGain = coefficient (0.03 + (0.002 - 0.03) * w);

        const auto n = buffer.getNumSamples();
        const auto channels = buffer.getNumChannels();
        auto* left = channels > 0 ? buffer.getWritePointer (0) : nullptr;
        auto* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;

        for (int i = 0; i < n && left != nullptr; ++i)
        {
            auto x = std::abs (left[i]);
            if (right != nullptr)
                x = std::max (x, std::abs (right[i]));

            envelope += (x - envelope) * (x > envelope ? cAttack : cRelease);
            const auto detectedDb = envelope > 0.0f ? std::max (-60.0f, 20.0f * std::log10 (envelope)) : -60.0f;
            const auto targetDb = detectedDb < s.lowThresholdDb ? std::min (s.lowThresholdDb - detectedDb, s.lowGainDb) : 0.0f;
            boostDb += (targetDb - boostDb) * cGain;
            const auto factor = boostDb > -60.0f ? std::pow (10.0f, boostDb * 0.05f) : 0.0f;

            left[i] *= factor;
            if (right != nullptr)
                right[i] *= factor;
        }
    }

    // Input level, leveller boost, gain change across the compressor, output level.
    float levels[4] {};

private:
    float coefficient (double seconds) const
    {
        const auto fs = rate > 0.0 ? rate : 44100.0;
        return seconds * fs > 0.0 ? (float) (1.0 - std::exp (-1.0 / (seconds * fs))) : 1.0f;
    }

    static float level (const juce::AudioBuffer<float>& buffer)
    {
        if (buffer.getNumChannels() == 0)
            return -60.0f;

        auto sum = 0.0f;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            sum += buffer.getRMSLevel (c, 0, buffer.getNumSamples());
        const auto mean = sum / (float) buffer.getNumChannels();
        return mean > 0.0f ? std::max (-60.0f, 20.0f * std::log10 (mean)) : -60.0f;
    }

    double rate = 44100.0;
    float envelope = 0.0f, boostDb = 0.0f;
    juce::dsp::Compressor<float> compressor;
    juce::dsp::Gain<float> makeup;
};
