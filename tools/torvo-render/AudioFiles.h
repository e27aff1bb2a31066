#pragma once

#include "OutputFiles.h"

#include <juce_core/juce_core.h>

#include <sndfile.h>

#include <memory>

struct SndfileCloser
{
    void operator() (SNDFILE*) const;
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

// A mono or stereo file in any format libsndfile reads (WAV of any sample type,
// extensible or RF64, AIFF, FLAC, Ogg Vorbis, Opus, MP3), read once from start to end
// in interleaved blocks. Throws ToolError (bad input) naming the problem.
class InputAudio final
{
public:
    explicit InputAudio (const juce::File&);

    int channels() const noexcept { return info.channels; }
    double sampleRate() const noexcept { return info.samplerate; }
    // The frames the file holds; for a header that claimed more, what is really there.
    juce::int64 frames() const noexcept { return info.frames; }
    // True when the header claimed more audio than the file holds.
    bool headerClaimedMore() const noexcept { return claimedMore; }

    // Fills up to `count` frames; fewer only at the end, 0 after it.
    int read (float* interleaved, int count);

private:
    juce::File file;
    SF_INFO info {};
    SndfileHandle handle;
    bool claimedMore = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputAudio)
};

// How an output stores its samples: WAV (32-bit float, or 16/24-bit integer) or FLAC
// (16 or 24 bits).
struct Encoding
{
    enum class Container { wav, flac };
    Container container = Container::wav;
    int bits = 32;

    juce::String extension() const { return container == Container::flac ? ".flac" : ".wav"; }
};

// The container named ("wav" or "flac") with the bits asked for, 0 meaning the
// container's default. Throws ToolError (bad arguments) for a pair that cannot be.
Encoding encodingFor (const juce::String& container, int bits);
// The container that the output's extension names (.wav or .flac).
Encoding encodingForFile (const juce::File& output, int bits);

// An audio file that appears at its path only when commit() is called.
class OutputAudio final
{
public:
    OutputAudio (const juce::File& target, const Encoding&, double sampleRate, int channels);

    void write (const float* interleaved, int count);
    void commit();
    // Completes the file but keeps it pending, to be read back before it goes with
    // this object: a scratch file.
    const juce::File& closeAsScratch();

private:
    PendingOutput pending;
    SndfileHandle handle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputAudio)
};
