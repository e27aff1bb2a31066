#pragma once

#include "files/AudioDecoder.h"
#include "files/SndfileHandle.h"
#include "files/TrackedFile.h"

// What libsndfile reads: WAV of any sample type, extensible or RF64, AIFF, FLAC, Ogg
// Vorbis and Opus. It reads through this class's own file access, by content alone, so
// that a name ending in .mp3 never turns other bytes into MPEG audio.
class SndfileDecoder final : public AudioDecoder
{
public:
    // Throws ToolError (bad input) when libsndfile does not take the file.
    explicit SndfileDecoder (const juce::File&);

    int channels() const override { return info.channels; }
    double sampleRate() const override { return info.samplerate; }
    juce::int64 claimedFrames() const override { return lengthKnown() ? info.frames : 0; }

    int read (float* interleaved, int count) override;
    Ending howItEnded (juce::int64 framesDecoded) const override;

private:
    TrackedFile file;
    SF_INFO info {};
    SndfileHandle handle;
    bool claimedMore = false, failed = false;

    // libsndfile finds an Ogg stream's length on its last page: unknown when that page is
    // missing, as in a file cut short.
    bool lengthKnown() const { return info.frames != SF_COUNT_MAX; }
};
