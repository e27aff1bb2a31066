/*
 * Gives the renderer's tests a fixture that makes a WAV, runs the program on it as a child process
 * and picks figures out of the text it prints. A test writes its input into its own folder, hands
 * options and both paths to render, checks the exit code of the ToolRun it gets back and passes
 * the printed text to loudnessRow. Tests share nothing but the build's program and bundle.
 */
#pragma once

#include "support/SpeechLikeSignal.h"
#include "tools/ToolRun.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <memory>

// The renderer and the bundle of this build, and an empty folder per test.
struct RenderToolTest : ::testing::Test
{
    const juce::String tool { TORVO_RENDER_TOOL };
    // The library sits in Torvo-One.vst3/Contents/x86_64-linux/.
    const juce::String bundle { juce::File (TORVO_VST3_LIBRARY).getParentDirectory().getParentDirectory()
                                    .getParentDirectory().getFullPathName() };
    const juce::File dir { juce::File (TORVO_ARTIFACTS_DIR).getChildFile ("render-tool")
                               .getChildFile (::testing::UnitTest::GetInstance()->current_test_info()->name()) };

    void SetUp() override
    {
        // Leftovers of an earlier run go first, so that a file found later was made by this one.
        dir.deleteRecursively();
        ASSERT_TRUE (dir.createDirectory());
    }

    // Speech-like noise with phrases at uneven levels, as a 24-bit WAV.
    juce::File writeSpeech (const juce::String& name, int channels, double sampleRate, double seconds) const
    {
        const auto file = dir.getChildFile (name);
        const auto audio = speechLikeSignal (channels, sampleRate, seconds);
        // The writer owns the released stream, and its destruction on return completes the WAV
        // before the tool opens it.
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            file.createOutputStream().release(), sampleRate, (unsigned int) channels, 24, {}, 0));
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        return file;
    }

    ToolRun render (const juce::StringArray& options, const juce::File& input, const juce::File& output) const
    {
        juce::StringArray command { tool, "--bundle", bundle };
        command.addArray (options);
        command.add (input.getFullPathName());
        command.add (output.getFullPathName());
        return runProgram (command);
    }
};

// A row of the printed loudness table, e.g. "Output  -22.1 LUFS  13.5 LU  -2.1 dBTP".
struct LoudnessRow
{
    double integrated = 0.0, range = 0.0, truePeak = 0.0;
};

inline LoudnessRow loudnessRow (const juce::String& printed, const juce::String& rowName)
{
    for (const auto& line : juce::StringArray::fromLines (printed))
    {
        auto words = juce::StringArray::fromTokens (line, " ", {});
        words.removeEmptyStrings();
        // The example row splits into seven words, a name and three pairs of figure and unit, so
        // the figures are words 1, 3 and 5. A name of two words would never match.
        if (words.size() == 7 && words[0] == rowName && words[2] == "LUFS" && words[4] == "LU")
            return { words[1].getDoubleValue(), words[3].getDoubleValue(), words[5].getDoubleValue() };
    }

    // This marks the test as failed without stopping it; the caller goes on with zeros.
    ADD_FAILURE() << "no " << rowName << " row in:\n" << printed;
    return {};
}
