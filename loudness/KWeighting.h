#pragma once

#include <array>
#include <cstddef>

// The K-weighting of ITU-R BS.1770: a high shelf for the head's effect, then the RLB
// high-pass, multiplied out into one fourth-order filter per channel (mono or stereo).
class KWeighting final
{
public:
    static constexpr int maxChannels = 2;
    // The head's shelf; the filter is defined only where it lies below the Nyquist frequency.
    static constexpr double headShelfHz = 1681.974450955533;

    KWeighting (int channels, double sampleRate);

    // Filters `frames` interleaved frames and adds each channel's sum of squares to `energy`.
    void addEnergy (const float* interleaved, int frames, double* energy);

private:
    using Polynomial = std::array<double, 5>;
    struct ChannelState { double v1 = 0.0, v2 = 0.0, v3 = 0.0, v4 = 0.0; };

    template <size_t Channels>
    void filter (const float* interleaved, int frames, double* energy);

    const int channels;
    Polynomial b {}, a {};
    std::array<ChannelState, maxChannels> state {};
};
