#pragma once

#include "files/OutputFiles.h"
#include "files/SndfileHandle.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class AudioDecoder;

// A mono or stereo file in any format the tool reads (WAV of any sample type, extensible
// or RF64, AIFF, FLAC, Ogg Vorbis, Opus, MP3), read once from start to end in
// interleaved blocks. Throws ToolError (bad input) naming the problem: on opening when
// the file is no audio the tool reads, and while reading when it holds no audio that
// decodes or is damaged before its end. A file that ends before its header says gives
// the audio it holds. A sample that is not a number (NaN or infinite) is damage, read as
// 0 and counted.
class InputAudio final
{
public:
    explicit InputAudio (const juce::File&);
    ~InputAudio();

    int channels() const noexcept { return channelCount; }
    double sampleRate() const noexcept { return rate; }
    // The frames the header claims, 0 when it does not say; once read to the end, the
    // frames the file held.
    juce::int64 frames() const noexcept { return length; }
    // Once read to the end: true when the header claimed more audio than the file holds.
    bool headerClaimedMore() const noexcept { return claimedMore; }
    // The samples read so far that were not numbers.
    juce::int64 nonFiniteSamples() const noexcept { return nonFinite; }

    // Fills up to `count` frames; fewer only at the end, 0 after it.
    int read (float* interleaved, int count);

private:
    void refill();
    void checkHowItEnded();

    juce::File file;
    std::unique_ptr<AudioDecoder> decoder;
    int channelCount = 0;
    double rate = 0.0;
    juce::int64 length = 0, framesRead = 0, nonFinite = 0;
    bool claimedMore = false, ended = false;
    // Read ahead in large pieces: a render's blocks are small, and a system call per block
    // costs more than the block's decoding.
    std::vector<float> readAhead;
    int readAheadFrames = 0, readAheadUsed = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputAudio)
};

// How an output stores its samples: WAV (32-bit float, or 16/24-bit integer) or FLAC
// (16 or 24 bits).
struct Encoding
{
    enum class Container { wav, flac };
    Container container = Container::wav;
    int bits = 32;
    bool dither = false; // TPDF dither when the samples are reduced to 16 bits

    juce::String extension() const { return container == Container::flac ? ".flac" : ".wav"; }
    bool dithers() const { return dither && bits == 16; }
};

// The container named ("wav" or "flac") with the bits asked for, 0 meaning the
// container's default. Throws ToolError (bad arguments) for a pair that cannot be.
Encoding encodingFor (const juce::String& container, int bits);
// The container that the output's extension names (.wav or .flac).
Encoding encodingForFile (const juce::File& output, int bits);

// The program named in an audio file's header; empty when the file names none or is
// no audio that libsndfile reads.
juce::String softwareNamedIn (const juce::File&);

// An audio file that appears at its path only when commit() is called.
class OutputAudio final
{
public:
    OutputAudio (const juce::File& target, const Encoding&, double sampleRate, int channels);

    // Writes what the file is to hold and leaves that in `interleaved`, for measuring: a
    // sample that is not a number (NaN or infinite) as 0 and, in a file of integer
    // samples, every sample on the file's grid (dithered first when the encoding says)
    // and within full scale. Both are counted.
    void write (float* interleaved, int count);
    // The program named in the file's header (a WAV's LIST INFO, FLAC's comments).
    void nameSoftware (const juce::String&);
    void commit();
    juce::int64 nonFiniteSamples() const noexcept { return nonFinite; }
    juce::int64 clippedSamples() const noexcept { return clipped; }
    // Completes the file but keeps it pending, to be read back before it goes with
    // this object: a scratch file.
    const juce::File& closeAsScratch();

private:
    void toWhatIsWritten (float* samples, int count);
    void flush();

    PendingOutput pending;
    SndfileHandle handle;
    const int channelCount;
    const float steps; // integer steps per unit of full scale; 0 for float samples
    const bool dither;
    juce::Random ditherNoise { 1 }; // seeded: a render gives the same file every time
    juce::int64 nonFinite = 0, clipped = 0;
    // Written in large pieces, as the input is read.
    std::vector<float> writeBehind;
    int writeBehindFrames = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputAudio)
};
