#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 480; // 10 ms

// A level that the leveller lifts by 10 dB (LOW_THRESHOLD -30, LOW_GAIN 12), and the room.
constexpr float voice = 0.01f; // -40 dBFS, as a constant the envelope reads exactly

juce::AudioBuffer<float> room (double seconds, float rmsDb, int seed)
{
    juce::Random random (seed);
    const auto peak = juce::Decibels::decibelsToGain (rmsDb, -200.0f) * std::sqrt (3.0f);
    juce::AudioBuffer<float> noise (2, (int) (seconds * rate));
    for (int i = 0; i < noise.getNumSamples(); ++i)
    {
        const auto sample = peak * (2.0f * random.nextFloat() - 1.0f);
        noise.setSample (0, i, sample);
        noise.setSample (1, i, sample);
    }
    return noise;
}

struct FloorFixture : ::testing::Test
{
    TorvoAudioProcessor p;
    juce::MidiBuffer midi;

    void prepare (const char* floor)
    {
        p.setPlayConfigDetails (2, 2, rate, blockSize);
        p.prepareToPlay (rate, blockSize);
        setPlain (p, "LOW_GAIN", 12.0f);
        setPlain (p, "LOW_THRESHOLD", -30.0f);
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
    float speakThenPause (double pauseSeconds, float roomDb, std::vector<float>& duringPause)
    {
        auto before = room (1.0, roomDb, 1);
        boosts (before);
        auto speech = constantSignal (2, (int) (5.0 * rate), voice);
        const auto settled = boosts (speech).back();
        auto pause = room (pauseSeconds, roomDb, 2);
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
TEST_F (FloorFixture, ALongPauseLetsTheBoostGoWithoutRaisingIt)
{
    for (const auto* floor : { "-50", "Auto" })
    {
        SCOPED_TRACE (floor);
        prepare (floor);
        std::vector<float> duringPause;
        speakThenPause (3.0, -65.0f, duringPause);
        // From the first block in which the pause is seen on.
        for (size_t i = 2; i < duringPause.size(); ++i)
            ASSERT_LE (duringPause[i], duringPause[i - 1]);
        EXPECT_NEAR (duringPause[49], duringPause[2], 0.01f) << "held for half a second";
        EXPECT_LT (duringPause.back(), 0.5f);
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

        auto phrase = constantSignal (2, blockSize, voice);
        boosts (phrase);
        EXPECT_NEAR (juce::Decibels::gainToDecibels (phrase.getSample (0, 0) / voice), c.firstSampleBoostDb, 0.3f);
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
