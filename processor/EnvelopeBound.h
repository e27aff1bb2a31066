#pragma once

// An upper bound on the compressor's peak envelope of one channel, which the library keeps
// to itself. A long silence lets an envelope decay into subnormal numbers, which cost
// several times more per sample; once the bound shows it is negligible, the channel's
// output no longer depends on it.
class EnvelopeBound final
{
public:
    // Takes one block: the channel's largest input magnitude and the block's length.
    // Returns true when the envelope is certainly too small to affect any output.
    bool update (float blockPeak, int numSamples, double sampleRate) noexcept;

    void reset() noexcept { bound = 0.0f; }

private:
    float bound = 0.0f;
};
