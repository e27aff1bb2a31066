#pragma once

// An upper bound on the compressor's peak envelopes, which the library keeps to itself.
// A long silence lets the envelopes decay into subnormal numbers, which cost several
// times more per sample; once the bound shows they are negligible, they can be cleared.
class EnvelopeBound final
{
public:
    // Takes one block: the largest input magnitude of all channels and the block's length.
    // Returns true when every envelope is certainly too small to affect any output.
    bool update (float blockPeak, int numSamples, double sampleRate) noexcept;

    void reset() noexcept { bound = 0.0f; }

private:
    float bound = 0.0f;
};
