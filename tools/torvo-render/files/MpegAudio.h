#pragma once

#include "files/AudioDecoder.h"
#include "files/TrackedFile.h"

#include <memory>

struct mpg123_handle_struct;

// Whether the file starts, after any ID3v2 tag, with an MPEG audio frame that another
// follows (or the file's end): the check that keeps other bytes from being decoded as
// MPEG audio.
bool startsAsMpegAudio (const juce::File&);

// MPEG audio (MP3, MP2) through libmpg123, quiet and without resyncing, so that damage
// in the middle stops the stream where it is instead of being skipped over with the
// decoder's own messages on stderr.
class MpegDecoder final : public AudioDecoder
{
public:
    // Throws ToolError (bad input) when the stream cannot be decoded.
    explicit MpegDecoder (const juce::File&);

    int channels() const override { return channelCount; }
    double sampleRate() const override { return rate; }
    juce::int64 claimedFrames() const override { return claimed; }

    int read (float* interleaved, int count) override;
    Ending howItEnded (juce::int64 framesDecoded) const override;

private:
    struct HandleDeleter
    {
        void operator() (mpg123_handle_struct*) const;
    };

    TrackedFile file;
    std::unique_ptr<mpg123_handle_struct, HandleDeleter> handle;
    int channelCount = 0;
    double rate = 0.0;
    juce::int64 claimed = 0;
    bool stopped = false, failed = false, endedInsideFrame = false;

    JUCE_DECLARE_NON_COPYABLE (MpegDecoder)
};
