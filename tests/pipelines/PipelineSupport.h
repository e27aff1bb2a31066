#pragma once

#include "support/ScopedEnvironment.h"
#include "tools/RenderToolSupport.h"
#include "tools/SoundFiles.h"

#include <cmath>
#include <limits>
#include <string>

// The files in examples/, run as a user runs them, with this build's LV2 bundle first
// where LV2 hosts look.
struct PipelineTest : RenderToolTest
{
    const juce::File examples { TORVO_EXAMPLES_DIR };
    const std::string lv2Path = juce::File (TORVO_LV2_BUNDLE).getParentDirectory().getFullPathName().toStdString();
    const ScopedEnvironment lv2Environment { { "LV2_PATH", lv2Path.c_str() } };

    static bool installed (const char* program)
    {
        return runProgram ({ "sh", "-c", juce::String ("command -v ") + program }).exitCode == 0;
    }

    // Speech-like audio as a 32-bit float WAV, which every host reads without rounding.
    juce::File writeFloatSpeech (const juce::String& name, int channels) const
    {
        const auto file = dir.getChildFile (name);
        writeSound (file, SF_FORMAT_WAV | SF_FORMAT_FLOAT, speechLikeSignal (channels, 48000.0, 8.0), 48000.0);
        return file;
    }

    // The largest difference between two files' samples; infinite when their channels or
    // lengths differ.
    static float largestDifference (const juce::File& a, const juce::File& b)
    {
        const auto first = readSound (a), second = readSound (b);
        if (first.audio.getNumChannels() != second.audio.getNumChannels() || first.audio.getNumSamples() != second.audio.getNumSamples()
            || first.audio.getNumSamples() == 0)
            return std::numeric_limits<float>::infinity();

        auto largest = 0.0f;
        for (int channel = 0; channel < first.audio.getNumChannels(); ++channel)
            for (int i = 0; i < first.audio.getNumSamples(); ++i)
                largest = std::max (largest, std::abs (first.audio.getSample (channel, i) - second.audio.getSample (channel, i)));
        return largest;
    }
};

// The chain gives the same samples whatever the block length a host runs it in, and these
// hosts hand it the file's 32-bit floats, so a host's render is the renderer's sample for
// sample (0 apart when this was written). The tolerance leaves room for float rounding in
// a host's conversions only: 1e-6 is 120 dB below full scale, a thirtieth of a 16-bit step.
inline constexpr float sameRender = 1.0e-6f;
