/*
 * Compares the instruction set variants with a plain reference, first through the whole processor
 * and then at the level of the decibel kernels. The chain test renders each signal and setting
 * once with ReferenceChain and then once per target this CPU can run, with ScopedSimdTarget
 * selecting the target for the lifetime of one processor. The kernel test is parameterised over
 * the targets and measures its error in units in the last place against juce::Decibels.
 */
#include "processor/DecibelKernels.h"
#include "support/ProcessorHelpers.h"
#include "support/ReferenceChain.h"
#include "support/ScopedSimdTarget.h"
#include "support/SpeechLikeSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace
{
struct SimdPath : SimdTargetTest {};

// Units in the last place between two floats of the same sign.
int ulps (float a, float b)
{
    std::int32_t ia, ib;
    // Neighbouring floats of one sign have neighbouring bit patterns, so the difference of the
    // patterns counts the steps between them: 1.0f and the next float above it give 1. memcpy
    // reads the bits without breaking the aliasing rules.
    std::memcpy (&ia, &a, sizeof (a));
    std::memcpy (&ib, &b, sizeof (b));
    return std::abs (ia - ib);
}

juce::AudioBuffer<float> sineAt (double rate, double seconds, const std::function<float (double)>& amplitudeAt)
{
    juce::AudioBuffer<float> buffer (2, (int) (rate * seconds));
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto t = i / rate;
        const auto sample = amplitudeAt (t) * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * t);
        buffer.setSample (0, i, sample);
        // The right channel is a scaled copy, about 1.9 dB lower, so the left one is the louder
        // throughout.
        buffer.setSample (1, i, sample * 0.8f);
    }
    return buffer;
}

// Loud noise, a silence long enough for every envelope to die away, then speech again.
juce::AudioBuffer<float> loudSilentThenSpeech (double rate)
{
    const auto speech = speechLikeSignal (2, rate, 3.0);
    // One second of noise, forty seconds of silence, then three seconds of speech starting at
    // second 41.
    juce::AudioBuffer<float> buffer (2, (int) (rate * 41.0) + speech.getNumSamples());
    // A new AudioBuffer is not initialised, and the silent stretch is never written below.
    buffer.clear();
    // The fixed seed gives the reference and every target the same noise. The generator runs on
    // from the left channel into the right, so the two differ.
    juce::Random random (3);
    for (int c = 0; c < 2; ++c)
    {
        for (int i = 0; i < (int) rate; ++i)
            buffer.setSample (c, i, random.nextFloat() * 1.6f - 0.8f);
        buffer.copyFrom (c, (int) (rate * 41.0), speech, c, 0, speech.getNumSamples());
    }
    return buffer;
}

struct Signal
{
    const char* name;
    juce::AudioBuffer<float> samples;
};

std::vector<Signal> signalsAt (double rate)
{
    auto leftOnly = speechLikeSignal (2, rate, 20.0);
    leftOnly.clear (1, 0, leftOnly.getNumSamples());

    std::vector<Signal> signals;
    signals.push_back ({ "speech", speechLikeSignal (2, rate, 60.0) });
    signals.push_back ({ "tone at -33 dB", sineAt (rate, 10.0, [] (double) { return juce::Decibels::decibelsToGain (-33.0f); }) });
    signals.push_back ({ "ramps between -60 and 0 dB", sineAt (rate, 40.0, [] (double t)
    {
        // The level climbs for ten seconds and falls for ten, at 6 dB per second: second 5 and
        // second 15 are both at -30 dB. Forty seconds hold two such rounds, each crossing both
        // thresholds used below.
        const auto phase = std::fmod (t, 20.0);
        const auto db = phase < 10.0 ? -60.0 + 6.0 * phase : 0.0 - 6.0 * (phase - 10.0);
        return (float) std::pow (10.0, db / 20.0);
    }) });
    signals.push_back ({ "left only", std::move (leftOnly) });
    signals.push_back ({ "loud, silent, speech", loudSilentThenSpeech (rate) });
    return signals;
}

// Blocks of 500 samples leave runs shorter than a vector at the end of each block.
constexpr int blockSize = 500;

juce::AudioBuffer<float> renderReference (const juce::AudioBuffer<float>& input, double rate, const ReferenceChain::Settings& settings)
{
    ReferenceChain reference;
    reference.prepare (rate, blockSize, 2);
    auto output = input;
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        // The last block may be shorter than the others; jmin keeps the view inside the buffer.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, juce::jmin (blockSize, output.getNumSamples() - start));
        reference.process (block, settings);
    }
    return output;
}
}

// The chain as a whole, against the plain chain as defined, on every instruction set this CPU
// runs: the scalar form with its exact skips gives the same samples bit for bit; the vector
// forms differ only by the rounding of their logarithms and powers. One test for all of them,
// so that each reference is rendered once.
TEST (SimdPaths, ChainMatchesTheReferenceChainOnEveryTarget)
{
    const SimdTarget targets[] = { SimdTarget::scalar, SimdTarget::sse4, SimdTarget::avx2, SimdTarget::avx512 };
    // Indexed by the numeric value of the target, so the array has to grow if SimdTarget gains a
    // value of 4 or more.
    float largest[4] {};

    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const auto& signal : signalsAt (rate))
        {
            // The floor, a fixed level and Auto, at one rate: it changes no kernel.
            for (const auto& [lowGain, floorDb] : { std::pair { 0.0f, -80.0f }, { 6.0f, -80.0f }, { 18.0f, -80.0f }, { 6.0f, -50.0f }, { 18.0f, -20.0f } })
            {
                if (floorDb > -80.0f && rate != 48000.0)
                    continue;
                ReferenceChain::Settings settings;
                settings.lowGainDb = lowGain;
                settings.floorDb = floorDb;
                settings.lowThresholdDb = -30.0f;
                settings.compThresholdDb = -24.0f;
                // The counterpart of COMP_RATIO 2 below. Attack and release are left at their
                // defaults on both sides, so those defaults have to agree.
                settings.ratio = 20.0f;
                const auto expected = renderReference (signal.samples, rate, settings);

                for (const auto target : targets)
                {
                    // Forced before the processor is constructed and released after its render, so
                    // the whole run stays on one target. A target this CPU cannot run is skipped,
                    // not failed.
                    const ScopedSimdTarget forced (target);
                    if (! forced.forced)
                        continue;

                    SCOPED_TRACE (testing::Message() << simdTargetName (target) << ": " << signal.name << " at " << rate
                                                     << " Hz, LOW_GAIN " << lowGain << ", FLOOR " << floorDb);
                    TorvoAudioProcessor p;
                    p.prepareToPlay (rate, blockSize);
                    setPlain (p, "LOW_GAIN", lowGain);
                    setPlain (p, "LOW_THRESHOLD", -30.0f);
                    setPlain (p, "COMP_THRESHOLD", -24.0f);
                    setPlain (p, "COMP_RATIO", 2.0f);
                    setPlain (p, "FLOOR", floorDb);
                    const auto actual = render (p, signal.samples, blockSize);

                    const auto difference = maxAbsDifference (expected, actual);
                    auto& worst = largest[(size_t) target];
                    worst = juce::jmax (worst, difference);
                    if (target == SimdTarget::scalar)
                        EXPECT_EQ (difference, 0.0f);
                    else
                        EXPECT_LE (difference, 1e-6f);
                }
            }
        }
    }

    for (const auto target : targets)
        if (canRun (target))
            std::cout << simdTargetName (target) << ": largest difference to the reference chain " << largest[(size_t) target] << std::endl;
}

TEST_P (SimdPath, KernelsAgreeWithTheLibraryConversions)
{
    std::vector<float> gains, decibels;
    // Multiplying by a constant spaces the gains evenly in dB, from -100, well under the -60
    // floor, to about +12.
    for (auto g = 1.0e-5f; g < 4.0f; g *= 1.0007f)
        gains.push_back (g);
    // Zero and negative gains have no logarithm, and the two tiny ones lie far below the floor:
    // all five must come out as exactly the library's -60, while 1.0 must give 0 dB.
    for (const auto special : { 0.0f, -0.0f, -1.0f, 1.0f, 1.0e-30f, std::numeric_limits<float>::denorm_min() })
        gains.push_back (special);
    for (auto db = -70.0f; db < 20.0f; db += 0.0013f)
        decibels.push_back (db);
    // At or below -60 dB the library returns a gain of 0 instead of 0.001. The sweep adds up
    // rounded steps and would probably miss this boundary, so it is added by hand.
    decibels.push_back (-60.0f);

    // An odd count leaves a short end for every vector width.
    std::vector<float> levels (gains.size()), factors (decibels.size());
    gainsToDecibels (gains.data(), levels.data(), (int) gains.size());
    decibelsToGains (decibels.data(), factors.data(), (int) decibels.size());

    for (size_t i = 0; i < gains.size(); ++i)
        ASSERT_LE (ulps (levels[i], juce::Decibels::gainToDecibels (gains[i], -60.0f)), 2) << "gain " << gains[i];
    for (size_t i = 0; i < decibels.size(); ++i)
        ASSERT_LE (ulps (factors[i], juce::Decibels::decibelsToGain (decibels[i], -60.0f)), 1) << decibels[i] << " dB";
}

// A TEST_P body runs only for the parameters it is instantiated with; this line supplies the
// targets.
TORVO_FOR_EACH_SIMD_TARGET (SimdPath);
