#include "processor/VoiceTrim.h"

#include <cmath>

namespace
{
constexpr double stretchSeconds = 0.01;
// A stretch counts as voice when its mean square, and that smoothed over about 50 ms, are
// 10 dB above the room's noise, and above -70 dBFS. The room is the lowest of the smoothed
// one: the lowest 10 ms of a room whose noise lies low in the band lie far under its level.
constexpr float aboveTheRoom = 10.0f;
constexpr float quietest = 1.0e-7f;
constexpr float smoothing = 0.2f;
// The room's noise is the lowest stretch of the last 8 x 1 s.
constexpr int roomStretchesPerSecond = 100;
// The long-term level: the mean square of the first 30 s of voice, then a running mean as
// long. A mean of mean squares, which the quietest stretches barely move: it does not
// depend on how many of them the room lets through.
constexpr int averagedStretches = 3000;
// Before 50 ms of voice have been heard, the trim stays where it is.
constexpr int heardEnough = 5;
// Once the level is known, a stretch counts only from 10 dB below it, and at most 6 dB above
// it: a quieter second voice, a loud phrase or a room that lets the quietest syllables
// through moves it little.
constexpr double quietestCounted = 0.1, loudestCounted = 4.0;
// How fast the trim may move per stretch: 150 dB a second over the first 2 s of voice, so
// that a recording far from the level is met within its first syllable, and 0.5 dB a
// second of voice after. Turned off, it lets go at 6 dB a second; turned on again before it
// has let go, it comes back to the level at that pace.
constexpr int learningStretches = 200;
constexpr float learningStepDb = 1.5f, followingStepDb = 0.005f, returningStepDb = 0.06f;
}

void VoiceTrim::prepare (double sampleRate) noexcept
{
    filter = VoiceBandFilter::forRate (sampleRate / 2.0);
    // Whole pairs of samples.
    stretchLength = 2 * juce::jmax (1, (int) std::lround (sampleRate * stretchSeconds / 2.0));
    forget();
    currentDb = 0.0f;
    fromFactor = toFactor = 1.0f;
}

void VoiceTrim::forget() noexcept
{
    band = {};
    returning = false;
    stretchFill = 0;
    stretchSum = 0.0f;
    heldSample = 0.0f;
    room = {};
    smoothedPower = notYetHeard;
    voicePower = 0.0;
    voiceStretches = 0;
}

void VoiceTrim::process (juce::AudioBuffer<float>& buffer, bool following) noexcept
{
    if (buffer.getNumChannels() == 0)
        return;
    const auto* left = buffer.getReadPointer (0);
    const auto* right = buffer.getNumChannels() > 1 ? buffer.getReadPointer (1) : nullptr;

    for (int start = 0; start < buffer.getNumSamples();)
    {
        const auto length = juce::jmin (buffer.getNumSamples() - start, stretchLength - stretchFill);
        detect (left + start, right != nullptr ? right + start : nullptr, length);
        applyRamp (buffer, start, length);
        stretchFill += length;
        start += length;
        if (stretchFill == stretchLength)
            endStretch (following);
    }
}

// The voice's band of the channels' mean, as a mean square over the stretch, at half the
// rate: each pair of samples, from an even place in the stretch on, is taken as their
// mean. Half the filter's steps, each of which waits for the one before; the pair's mean
// takes away only what lies near half the rate and above, far above where a voice's
// energy lies at the usual rates.
void VoiceTrim::detect (const float* left, const float* right, int numSamples) noexcept
{
    const auto mid = [left, right] (int i) { return right == nullptr ? left[i] : 0.5f * (left[i] + right[i]); };
    auto sum = stretchSum;
    const auto take = [this, &sum] (float pairMean)
    {
        const auto y = band.process (filter, pairMean);
        sum += y * y;
    };

    int i = 0;
    if (stretchFill % 2 == 1 && numSamples > 0)
        take (0.5f * (heldSample + mid (i++)));
    for (; i + 1 < numSamples; i += 2)
        take (0.5f * (mid (i) + mid (i + 1)));
    if (i < numSamples)
        heldSample = mid (i);
    stretchSum = sum;
}

void VoiceTrim::applyRamp (juce::AudioBuffer<float>& buffer, int start, int numSamples) const noexcept
{
    // Each sample's factor from its place in the stretch alone, so that however the blocks
    // cut the stretch, the factors are the same.
    const auto slope = (toFactor - fromFactor) / (float) stretchLength;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* samples = buffer.getWritePointer (c, start);
        for (int i = 0; i < numSamples; ++i)
            samples[i] *= fromFactor + slope * (float) (stretchFill + i);
    }
}

void VoiceTrim::endStretch (bool following) noexcept
{
    const auto power = stretchSum * filter.powerGain / (float) (stretchLength / 2);
    stretchSum = 0.0f;
    stretchFill = 0;
    band.clearDecayed();

    const auto voice = isVoice (power) && (voiceStretches < heardEnough || power > quietestCounted * voicePower);
    if (voice)
    {
        voiceStretches = juce::jmin (voiceStretches + 1, averagedStretches);
        const auto counted = voiceStretches == 1 ? (double) power : juce::jmin ((double) power, loudestCounted * voicePower);
        voicePower += (counted - voicePower) / voiceStretches;
    }

    // Following, the trim moves only while the voice is heard: a pause, however long,
    // keeps the gain of the speech before it.
    if (! following)
    {
        currentDb += juce::jlimit (-returningStepDb, returningStepDb, -currentDb);
        returning = true;
    }
    else if (voice && voiceStretches >= heardEnough)
    {
        const auto targetDb = juce::jlimit (-limitDb, limitDb, referenceDb - (float) (10.0 * std::log10 (voicePower)));
        const auto stepDb = voiceStretches < learningStretches ? learningStepDb : returning ? returningStepDb : followingStepDb;
        currentDb += juce::jlimit (-stepDb, stepDb, targetDb - currentDb);
        returning = returning && std::abs (targetDb - currentDb) > 0.01f;
    }
    fromFactor = toFactor;
    toFactor = juce::Decibels::decibelsToGain (currentDb);

    // Let go of: what it heard counts for nothing when it follows again.
    if (! following && isAtRest())
        forget();
}

bool VoiceTrim::isVoice (float power) noexcept
{
    if (! std::isfinite (power) || ! band.isFinite())
    {
        // What cannot be measured is not counted, and the filter starts afresh.
        band = {};
        return false;
    }
    smoothedPower = smoothedPower < 0.0f ? power : smoothedPower + smoothing * (power - smoothedPower);
    // Left alone in silence it would decay into subnormal numbers.
    if (smoothedPower < 1.0e-30f)
        smoothedPower = 0.0f;
    room.add (smoothedPower, roomStretchesPerSecond);
    const auto gate = juce::jmax (quietest, room.power() * aboveTheRoom);
    return power > gate && smoothedPower > gate;
}
