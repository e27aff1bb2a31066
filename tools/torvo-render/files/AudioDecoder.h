#pragma once

#include <juce_core/juce_core.h>

// One encoded stream, decoded from start to end into interleaved float frames.
class AudioDecoder
{
public:
    virtual ~AudioDecoder() = default;

    virtual int channels() const = 0;
    virtual double sampleRate() const = 0;
    // The frames the file's header claims; 0 when it does not say.
    virtual juce::int64 claimedFrames() const = 0;

    // Up to `count` frames; 0 once the decoder has stopped.
    virtual int read (float* interleaved, int count) = 0;

    enum class Ending { whole, cutShort, damaged };
    // Once read gave 0, with the frames it gave in all: whether the file held all its
    // audio, ended before its header said, or was damaged before its end.
    virtual Ending howItEnded (juce::int64 framesDecoded) const = 0;
};
