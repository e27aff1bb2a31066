#include "support/ProcessorHelpers.h"
#include "support/RoomNoise.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 480; // 10 ms

using roomnoise::Colour;

// The room, the same in both channels; below -150 dBFS, digital silence.
juce::AudioBuffer<float> room (double seconds, float rmsDb, int seed, Colour colour = Colour::white)
{
    const auto samples = roomnoise::room (colour, (int) (seconds * rate), rmsDb, rate, seed);
    juce::AudioBuffer<float> noise (2, (int) samples.size());
    noise.clear();
    if (rmsDb > -150.0f)
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::copy (noise.getWritePointer (c), samples.data(), (int) samples.size());
    return noise;
}

// A voice whose magnitude is constant, so that the envelope reads its level exactly: a
// 1 kHz square wave, well inside the band where a voice is told from the room.
juce::AudioBuffer<float> voice (double seconds, float levelDb)
{
    const auto amplitude = juce::Decibels::decibelsToGain (levelDb);
    juce::AudioBuffer<float> v (2, (int) (seconds * rate));
    for (int i = 0; i < v.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            v.setSample (c, i, (i / 24) % 2 == 0 ? amplitude : -amplitude);
    return v;
}

struct FloorFixture : ::testing::Test
{
    TorvoAudioProcessor p;
    juce::MidiBuffer midi;
    // The leveller lifts the voice by 10 dB (LOW_GAIN 12, LOW_THRESHOLD 10 dB above it).
    float voiceDb = -40.0f;

    void prepare (const char* floor, float voiceLevelDb = -40.0f)
    {
        voiceDb = voiceLevelDb;
        p.setPlayConfigDetails (2, 2, rate, blockSize);
        p.prepareToPlay (rate, blockSize);
        setPlain (p, "LOW_GAIN", 12.0f);
        setPlain (p, "LOW_THRESHOLD", voiceDb + 10.0f);
        auto* parameter = p.parameters.getParameter ("FLOOR");
        parameter->setValueNotifyingHost (parameter->getValueForText (floor));
    }

    // The boost after each block of the audio.
    std::vector<float> boosts (juce::AudioBuffer<float>& audio)
    {
        std::vector<float> after;
        for (int start = 0; start < audio.getNumSamples(); start += blockSize)
        {
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, juce::jmin (blockSize, audio.getNumSamples() - start));
            p.processBlock (block, midi);
            after.push_back (p.meterLeveller.load());
        }
        return after;
    }

    // The room, which Auto learns, speech long enough for the boost to settle, then the
    // room again.
    float speakThenPause (double pauseSeconds, float roomDb, std::vector<float>& duringPause, Colour colour = Colour::white)
    {
        auto before = room (1.0, roomDb, 1, colour);
        boosts (before);
        auto speech = voice (5.0, voiceDb);
        const auto settled = boosts (speech).back();
        auto pause = room (pauseSeconds, roomDb, 2, colour);
        duringPause = boosts (pause);
        return settled;
    }
};
}

// Below the floor the boost the speech had stays for the first half second, but for the
// little it rises in the 10 ms the pause takes to be seen; without a floor the room is
// lifted by the full LOW_GAIN. Digital silence is a pause too.
TEST_F (FloorFixture, APauseBelowTheFloorKeepsTheBoostItHad)
{
    struct Case { const char* floor; float roomDb; bool kept; };
    const Case cases[] = {
        { "Off", -70.0f, false }, { "-50", -70.0f, true }, { "Auto", -70.0f, true }, { "Auto", -50.0f, true },
        { "-60", -200.0f, true }, { "Auto", -200.0f, true },
        // A floor under the room's noise finds no pause.
        { "-55", -50.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "floor " << c.floor << ", room " << c.roomDb << " dBFS");
        prepare (c.floor);
        std::vector<float> duringPause;
        const auto settled = speakThenPause (0.45, c.roomDb, duringPause);
        ASSERT_NEAR (settled, 10.0f, 0.05f);

        if (c.kept)
        {
            for (const auto boost : duringPause)
                ASSERT_NEAR (boost, settled, 0.3f);
        }
        else
        {
            EXPECT_GT (duringPause.back(), 11.5f);
        }
    }
}

// A pause that goes on lets the boost go, never raising it: the room keeps its own level.
// Auto finds the room whatever its colour and level, and neither floor takes the swings
// of pink or brown noise or of hum for a voice, which would let the boost rise.
TEST_F (FloorFixture, ALongPauseLetsTheBoostGoWithoutRaisingIt)
{
    const Colour colours[] = { Colour::white, Colour::pink, Colour::brown, Colour::hum50, Colour::hum60, Colour::hum50Alone };
    struct Case { const char* floor; Colour colour; float roomDb; };
    std::vector<Case> cases;
    for (const auto colour : colours)
    {
        cases.push_back ({ "-50", colour, -65.0f });
        for (const auto roomDb : { -70.0f, -55.0f, -40.0f })
            cases.push_back ({ "Auto", colour, roomDb });
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "floor " << c.floor << ", " << roomnoise::name (c.colour) << " room " << c.roomDb << " dBFS");
        prepare (c.floor, juce::jmax (-40.0f, c.roomDb + 16.0f));
        std::vector<float> duringPause;
        speakThenPause (3.0, c.roomDb, duringPause, c.colour);
        // From the first block in which the pause is seen on.
        for (size_t i = 2; i < duringPause.size(); ++i)
            ASSERT_LE (duringPause[i], duringPause[i - 1]) << "at " << i * 10 << " ms";
        EXPECT_NEAR (duringPause[49], duringPause[2], 0.01f) << "held for half a second";
        EXPECT_LT (duringPause.back(), 0.5f);
    }
}

// A quiet voice, 10 dB above the room, or a vowel held for seconds, is not taken for the
// room: Auto lifts it as far as the leveller without a floor does.
TEST_F (FloorFixture, AQuietVoiceOrAHeldVowelIsNotTakenForTheRoom)
{
    for (const auto colour : { Colour::white, Colour::pink, Colour::brown, Colour::hum50 })
    {
        SCOPED_TRACE (roomnoise::name (colour));
        const auto roomDb = -60.0f;
        const auto lifted = [&] (const char* floor)
        {
            prepare (floor, roomDb + 10.0f);
            auto before = room (2.0, roomDb, 1, colour);
            boosts (before);
            auto vowel = voice (6.0, voiceDb);
            const auto under = room (6.0, roomDb, 2, colour);
            for (int ch = 0; ch < 2; ++ch)
                vowel.addFrom (ch, 0, under, ch, 0, vowel.getNumSamples());
            return boosts (vowel).back();
        };
        const auto withoutFloor = lifted ("Off");
        EXPECT_GT (withoutFloor, 7.0f);
        EXPECT_NEAR (lifted ("Auto"), withoutFloor, 0.2f);
    }
}

// The phrase after a short pause starts at the boost kept through it, not at the full
// LOW_GAIN a pause used to build up.
TEST_F (FloorFixture, ThePhraseAfterAPauseStartsAtTheKeptBoost)
{
    struct Case { const char* floor; float firstSampleBoostDb; };
    for (const auto& c : { Case { "Off", 12.0f }, Case { "-50", 10.0f }, Case { "Auto", 10.0f } })
    {
        SCOPED_TRACE (c.floor);
        prepare (c.floor);
        std::vector<float> duringPause;
        speakThenPause (0.45, -70.0f, duringPause);

        auto phrase = voice (0.01, voiceDb);
        const auto level = phrase.getSample (0, 0);
        boosts (phrase);
        EXPECT_NEAR (juce::Decibels::gainToDecibels (phrase.getSample (0, 0) / level), c.firstSampleBoostDb, 0.3f);
    }
}

// The floor the leveller holds pauses against, as the editor draws it.
TEST_F (FloorFixture, PublishesTheFloorItUses)
{
    struct Case { const char* floor; float roomDb; float publishedDb; };
    for (const auto& c : { Case { "-45.5", -70.0f, -45.5f }, Case { "Auto", -60.0f, -56.0f }, Case { "Auto", -50.0f, -46.0f } })
    {
        SCOPED_TRACE (c.floor);
        prepare (c.floor);
        auto noise = room (3.0, c.roomDb, 2);
        boosts (noise);
        // The lowest of the room's fluctuations, 4 dB up.
        EXPECT_NEAR (p.meterFloor.load(), c.publishedDb, 1.0f);
    }

    prepare ("Off");
    auto silence = room (0.1, -200.0f, 3);
    boosts (silence);
    EXPECT_EQ (p.meterFloor.load(), -std::numeric_limits<float>::infinity());
}
