#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <string>
#include <vector>

// Rooms as recordings have them: the noise of preamps, air and air handling is pink or
// brown rather than white, and mains hum comes with its harmonics. Each is made at an
// exact RMS level, so that rooms of different colours compare at one level.
namespace roomnoise
{
enum class Colour { white, pink, brown, hum50, hum60, hum50Alone };

inline const char* name (Colour c)
{
    switch (c)
    {
        case Colour::white: return "white";
        case Colour::pink:  return "pink";
        case Colour::brown: return "brown";
        case Colour::hum50: return "hum 50 Hz";
        case Colour::hum60: return "hum 60 Hz";
        case Colour::hum50Alone: return "hum 50 Hz alone";
    }
    return "";
}

inline void scaleToRms (std::vector<float>& samples, float rmsDb)
{
    auto sum = 0.0;
    for (const auto s : samples)
        sum += (double) s * s;
    const auto rms = std::sqrt (sum / (double) juce::jmax<size_t> (1, samples.size()));
    const auto gain = rms > 0.0 ? (float) (std::pow (10.0, rmsDb / 20.0) / rms) : 0.0f;
    for (auto& s : samples)
        s *= gain;
}

// Equal energy per octave from 10 Hz up, by a sum of first-order filters on white noise
// (within 0.5 dB of 1/f).
inline std::vector<float> pink (int numSamples, juce::Random& random)
{
    std::vector<float> out ((size_t) numSamples);
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    for (auto& s : out)
    {
        const auto w = 2.0 * random.nextDouble() - 1.0;
        b0 = 0.99886 * b0 + w * 0.0555179;
        b1 = 0.99332 * b1 + w * 0.0750759;
        b2 = 0.96900 * b2 + w * 0.1538520;
        b3 = 0.86650 * b3 + w * 0.3104856;
        b4 = 0.55000 * b4 + w * 0.5329522;
        b5 = -0.7616 * b5 - w * 0.0168980;
        s = (float) (b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362);
        b6 = w * 0.115926;
    }
    return out;
}

// 1/f^2 above about 15 Hz: white noise through a leaky integrator, as the rumble of air
// handling is.
inline std::vector<float> brown (int numSamples, juce::Random& random)
{
    std::vector<float> out ((size_t) numSamples);
    auto y = 0.0;
    for (auto& s : out)
    {
        y = 0.998 * y + (2.0 * random.nextDouble() - 1.0);
        s = (float) y;
    }
    return out;
}

// Mains hum: the fundamental and its harmonics up to the seventh, falling by 4 dB each,
// the odd ones stronger as a transformer's are.
inline std::vector<float> hum (int numSamples, double mainsHz, double sampleRate)
{
    std::vector<float> out ((size_t) numSamples, 0.0f);
    for (int h = 1; h <= 7; ++h)
    {
        const auto amplitude = std::pow (10.0, -4.0 * (h - 1) / 20.0) * (h % 2 == 1 ? 1.0 : 0.5);
        const auto step = 2.0 * juce::MathConstants<double>::pi * mainsHz * h / sampleRate;
        for (int n = 0; n < numSamples; ++n)
            out[(size_t) n] += (float) (amplitude * std::sin (step * n + h));
    }
    return out;
}

// A room of that colour at that RMS level. Hum comes under pink noise, the hum 4 dB above
// the noise, the two together at the level asked for, or alone.
inline std::vector<float> room (Colour c, int numSamples, float rmsDb, double sampleRate, int seed)
{
    juce::Random random (seed);
    std::vector<float> out;
    switch (c)
    {
        case Colour::white:
            out.resize ((size_t) numSamples);
            for (auto& s : out)
                s = 2.0f * random.nextFloat() - 1.0f;
            break;
        case Colour::pink:  out = pink (numSamples, random); break;
        case Colour::brown: out = brown (numSamples, random); break;
        case Colour::hum50Alone: out = hum (numSamples, 50.0, sampleRate); break;
        case Colour::hum50:
        case Colour::hum60:
        {
            out = hum (numSamples, c == Colour::hum50 ? 50.0 : 60.0, sampleRate);
            auto under = pink (numSamples, random);
            // Of the total power, the hum's share 4 dB above the noise's.
            const auto humShare = 1.0 / (1.0 + std::pow (10.0, -0.4));
            scaleToRms (out, rmsDb + (float) (10.0 * std::log10 (humShare)));
            scaleToRms (under, rmsDb + (float) (10.0 * std::log10 (1.0 - humShare)));
            for (size_t n = 0; n < out.size(); ++n)
                out[n] += under[n];
            return out;
        }
    }
    scaleToRms (out, rmsDb);
    return out;
}
} // namespace roomnoise
