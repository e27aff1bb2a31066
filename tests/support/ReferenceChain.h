#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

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
        float floorDb = -80.0f; // Off; -20 is Auto
    };

    void prepare (double sampleRate, int blockSize, int channels)
    {
        rate = sampleRate;
        envelope = 0.0f;
        boostDb = 0.0f;
        resetPause (0);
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
        const auto withFloor = s.floorDb > -80.0f, automatic = s.floorDb >= -20.0f;
        // Off, a level or Auto: a change of these starts the pause's tracking anew.
        if (const auto mode = withFloor ? (automatic ? 2 : 1) : 0; mode != floorMode)
            resetPause (mode);
        const auto fixedFloor = (float) std::pow (10.0, s.floorDb / 10.0);
        const auto cSpeech = coefficient (0.005), cNoise = coefficient (0.04), cRelax = coefficient (0.2);
        const auto fs = rate > 0.0 ? rate : 44100.0;
        // The voice's band: a second-order Butterworth high-pass at 150 Hz, whose numerator
        // (1, -2, 1) times a gain has the gain's square applied to the output's square.
        const auto w0 = 2.0 * juce::MathConstants<double>::pi * (150.0 / fs);
        const auto alpha = std::sin (w0) / std::sqrt (2.0), a0 = 1.0 + alpha;
        const auto a1 = (float) (-2.0 * std::cos (w0) / a0), a2 = (float) ((1.0 - alpha) / a0);
        const auto powerGain = (float) std::pow ((1.0 + std::cos (w0)) / 2.0 / a0, 2.0);
        const auto voiceBand = [a1, a2] (float in, float* z)
        {
            // z: the two inputs and the two outputs before.
            const auto out = ((in + z[1]) - (z[0] + z[0]) - a2 * z[3]) - a1 * z[2];
            z[1] = z[0];
            z[0] = in;
            z[3] = z[2];
            z[2] = out;
            return out;
        };
        const auto holdSamples = (int) (0.5 * fs), stretchLength = std::max (1, (int) (1.0 * fs));
        const auto thresholdAmplitude = (float) std::pow (10.0, s.lowThresholdDb / 20.0);

        const auto n = buffer.getNumSamples();
        const auto channels = buffer.getNumChannels();
        auto* left = channels > 0 ? buffer.getWritePointer (0) : nullptr;
        auto* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;

        for (int i = 0; i < n && left != nullptr; ++i)
        {
            auto x = std::abs (left[i]);
            if (right != nullptr)
                x = std::max (x, std::abs (right[i]));

            // Below the floor is a pause, until the mean square in the voice's band rises 3 dB
            // above it: the envelope holds for half a second, then glides to the threshold,
            // and the boost does not rise. Auto's floor lies 4 dB above the lowest of that
            // mean square smoothed over 40 ms, in the last eight seconds.
            if (withFloor)
            {
                auto bandPower = voiceBand (left[i], bandState[0]);
                bandPower *= bandPower;
                if (right != nullptr)
                {
                    const auto r = voiceBand (right[i], bandState[1]);
                    bandPower = std::max (bandPower, r * r);
                }
                bandPower *= powerGain;
                speechPower += (bandPower - speechPower) * cSpeech;
                auto floorPower = fixedFloor;
                if (automatic)
                {
                    noisePower += (speechPower - noisePower) * cNoise;
                    // Auto takes the room once the smoothing has settled, 150 ms on.
                    if (heardSamples < (int) (0.15 * fs))
                    {
                        ++heardSamples;
                    }
                    else
                    {
                        noiseCurrent = std::min (noiseCurrent, noisePower);
                        if (++stretchSamples == stretchLength)
                        {
                            noiseStretches[stretchIndex] = noiseCurrent;
                            stretchIndex = (stretchIndex + 1) % noiseStretches.size();
                            noiseCurrent = noisePower;
                            stretchSamples = 0;
                        }
                    }
                    const auto noise = std::min (noiseCurrent, *std::min_element (noiseStretches.begin(), noiseStretches.end()));
                    floorPower = std::min (std::max (noise, 1.0e-10f) * (float) std::pow (10.0, 0.4), 1.0e-3f);
                }
                paused = speechPower < (paused ? floorPower * 2.0f : floorPower);
            }

            if (! paused)
            {
                pausedSamples = 0;
                envelope += (x - envelope) * (x > envelope ? cAttack : cRelease);
            }
            else if (pausedSamples < holdSamples)
            {
                ++pausedSamples;
            }
            else
            {
                envelope += (thresholdAmplitude - envelope) * cRelax;
            }
            const auto detectedDb = envelope > 0.0f ? std::max (-60.0f, 20.0f * std::log10 (envelope)) : -60.0f;
            const auto targetDb = detectedDb < s.lowThresholdDb ? std::min (s.lowThresholdDb - detectedDb, s.lowGainDb) : 0.0f;
            // From 10 dB below the envelope on, the voice has stopped: the boost holds too.
            const auto holdBoost = paused || (withFloor && speechPower < envelope * envelope * 0.1f);
            const auto before = boostDb;
            boostDb += (targetDb - boostDb) * cGain;
            if (holdBoost)
                boostDb = std::min (boostDb, before);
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
    void resetPause (int mode)
    {
        floorMode = mode;
        speechPower = noisePower = 0.0f;
        paused = false;
        for (auto* z : bandState)
            std::fill (z, z + 4, 0.0f);
        noiseStretches.assign (8, 1.0f);
        noiseCurrent = 1.0f;
        stretchIndex = 0;
        stretchSamples = heardSamples = pausedSamples = 0;
    }

    int floorMode = 0;
    float bandState[2][4] {};
    float speechPower = 0.0f, noisePower = 0.0f, noiseCurrent = 1.0f;
    bool paused = false;
    std::vector<float> noiseStretches = std::vector<float> (8, 1.0f);
    size_t stretchIndex = 0;
    int stretchSamples = 0, heardSamples = 0, pausedSamples = 0;
    juce::dsp::Compressor<float> compressor;
    juce::dsp::Gain<float> makeup;
};
