// TRIM's Auto: a slow trim before the chain that brings a voice recorded at any level to
// the same level, moves only while the voice is heard, and never lifts a room on its own.
#include "processor/VoiceTrim.h"
#include "support/ProcessorHelpers.h"
#include "support/RoomNoise.h"
#include "processor/TorvoParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

// A voice that keeps its level, syllables in phrases with pauses, in a room, as recorded at
// the given level against its own.
juce::AudioBuffer<float> voiceInARoom (roomnoise::Colour colour, float recordedDb, double seconds = 20.0)
{
    juce::AudioBuffer<float> audio (2, (int) (seconds * rate));
    const auto room = roomnoise::room (colour, audio.getNumSamples(), -65.0f, rate, 5);
    juce::Random random (2);
    auto lowPassed = 0.0f;
    for (int n = 0; n < audio.getNumSamples(); ++n)
    {
        const auto t = n / rate;
        const auto inPhrase = std::fmod (t, 3.1) < 2.5;
        const auto syllable = (float) std::pow (std::sin (juce::MathConstants<double>::pi * 4.0 * t), 2.0);
        lowPassed += 0.3f * (random.nextFloat() * 2.0f - 1.0f - lowPassed);
        const auto voice = inPhrase ? 0.2f * syllable * lowPassed : 0.0f;
        for (int c = 0; c < 2; ++c)
            audio.setSample (c, n, (voice + room[(size_t) n]) * juce::Decibels::decibelsToGain (recordedDb));
    }
    return audio;
}

// The trim after each block of the signal, following it.
std::vector<float> trimsOver (juce::AudioBuffer<float> audio, int blockSize = 480)
{
    VoiceTrim trim;
    trim.prepare (rate);
    std::vector<float> trims;
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start,
                                        juce::jmin (blockSize, audio.getNumSamples() - start));
        trim.process (block, true);
        trims.push_back (trim.trimDb());
    }
    return trims;
}
} // namespace

TEST (VoiceTrim, AVoiceRecordedAtAnyLevelIsBroughtToTheSameLevel)
{
    constexpr double seconds = 10.0;
    for (const auto colour : { roomnoise::Colour::white, roomnoise::Colour::pink, roomnoise::Colour::brown, roomnoise::Colour::hum50 })
    {
        SCOPED_TRACE (roomnoise::name (colour));
        const auto asRecorded = trimsOver (voiceInARoom (colour, 0.0f, seconds)).back();
        EXPECT_NE (asRecorded, 0.0f);
        for (const auto recordedDb : { -12.0f, -6.0f, 6.0f })
        {
            SCOPED_TRACE (recordedDb);
            EXPECT_NEAR (trimsOver (voiceInARoom (colour, recordedDb, seconds)).back(), asRecorded - recordedDb, 0.1f);
        }
    }
}

// The room alone, of any colour and level, is never taken for a voice; after a voice, a long
// pause keeps the trim the voice had.
TEST (VoiceTrim, TheRoomAndThePausesNeverMoveIt)
{
    for (const auto colour : { roomnoise::Colour::white, roomnoise::Colour::pink, roomnoise::Colour::brown,
                               roomnoise::Colour::hum50, roomnoise::Colour::hum50Alone })
        for (const auto roomDb : { -70.0f, -50.0f, -30.0f })
        {
            SCOPED_TRACE (juce::String (roomnoise::name (colour)) + " at " + juce::String (roomDb));
            const auto samples = (int) (10.0 * rate);
            const auto room = roomnoise::room (colour, samples, roomDb, rate, 9);
            juce::AudioBuffer<float> audio (2, samples);
            for (int c = 0; c < 2; ++c)
                std::copy (room.begin(), room.end(), audio.getWritePointer (c));
            for (const auto trim : trimsOver (audio))
                ASSERT_EQ (trim, 0.0f);
        }

    // Speech for 10 s, then the room alone for 10 s.
    auto audio = voiceInARoom (roomnoise::Colour::brown, -12.0f);
    const auto speechEnds = (int) (10.0 * rate);
    for (int c = 0; c < 2; ++c)
        for (int n = speechEnds; n < audio.getNumSamples(); ++n)
            audio.setSample (c, n, 0.0f);
    const auto room = roomnoise::room (roomnoise::Colour::brown, audio.getNumSamples(), -77.0f, rate, 5);
    for (int c = 0; c < 2; ++c)
        for (int n = speechEnds; n < audio.getNumSamples(); ++n)
            audio.setSample (c, n, room[(size_t) n]);

    const auto trims = trimsOver (audio);
    const auto atTheEndOfSpeech = trims[(size_t) (speechEnds / 480)];
    EXPECT_GT (atTheEndOfSpeech, 6.0f);
    for (auto block = (size_t) (speechEnds / 480); block < trims.size(); ++block)
        ASSERT_EQ (trims[block], atTheEndOfSpeech) << block;
}

// Through the processor: the same samples whatever the host's blocks; turned off, the trim
// goes back to none without a step, and turned on again before it has, it comes back to
// where it was at the same pace.
TEST (VoiceTrim, TheSameSamplesInAnyBlocksAndTurnedOffOrOnAgainItMovesSmoothly)
{
    const auto input = voiceInARoom (roomnoise::Colour::pink, -12.0f, 12.0);
    float trimAtTheEnd = 0.0f;
    const auto renderWith = [&input, &trimAtTheEnd] (int blockSize)
    {
        TorvoAudioProcessor p;
        setPlain (p, TorvoParameters::trim, (float) TorvoParameters::trimAuto);
        p.prepareToPlay (rate, blockSize);
        const auto output = render (p, input, blockSize);
        trimAtTheEnd = p.meterTrim.load();
        return output;
    };
    const auto inBlocksOf512 = renderWith (512);
    ASSERT_GT (trimAtTheEnd, 6.0f);
    for (const auto blockSize : { 1, 67, 4096 })
        EXPECT_EQ (maxAbsDifference (renderWith (blockSize), inBlocksOf512), 0.0f) << blockSize;

    struct Case { const char* name; double offSeconds; float endsWithin; };
    for (const auto& c : { Case { "off for good", 100.0, 0.0f }, Case { "off for half a second", 0.5, 0.5f } })
    {
        SCOPED_TRACE (c.name);
        TorvoAudioProcessor p;
        setPlain (p, TorvoParameters::lowGain, 0.0f);
        setPlain (p, TorvoParameters::trim, (float) TorvoParameters::trimAuto);
        p.prepareToPlay (rate, 480);
        juce::MidiBuffer midi;
        auto audio = input;
        const auto blocks = audio.getNumSamples() / 480, offAt = blocks / 2, onAt = offAt + (int) (c.offSeconds * rate / 480);
        auto previousTrim = 0.0f, trimBeforeOff = 0.0f;
        for (int b = 0; b < blocks; ++b)
        {
            if (b == offAt)
            {
                trimBeforeOff = p.meterTrim.load();
                ASSERT_GT (trimBeforeOff, 6.0f);
                setPlain (p, TorvoParameters::trim, (float) TorvoParameters::trimOff);
            }
            if (b == onAt)
                setPlain (p, TorvoParameters::trim, (float) TorvoParameters::trimAuto);
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, b * 480, 480);
            p.processBlock (block, midi);
            if (b >= offAt)
                ASSERT_LE (std::abs (p.meterTrim.load() - previousTrim), 0.06f + 1.0e-4f) << b;
            previousTrim = p.meterTrim.load();
        }
        EXPECT_NEAR (p.meterTrim.load(), c.endsWithin == 0.0f ? 0.0f : trimBeforeOff, c.endsWithin);
    }
}
