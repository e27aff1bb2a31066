#include "loudness/KWeighting.h"

#include <algorithm>
#include <cmath>

namespace
{
struct Biquad { double b0, b1, b2, a1, a2; };

// The two stages as BS.1770 defines them at 48 kHz, taken to any rate by the bilinear
// transform with the analogue poles and shelf kept where they are.
Biquad headShelf (double sampleRate)
{
    const auto f0 = KWeighting::headShelfHz, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const auto k = std::tan (M_PI * f0 / sampleRate);
    const auto vh = std::pow (10.0, gainDb / 20.0);
    const auto vb = std::pow (vh, 0.4996667741545416);
    const auto a0 = 1.0 + k / q + k * k;
    return { (vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
             2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };
}

Biquad highPass (double sampleRate)
{
    const auto f0 = 38.13547087602444, q = 0.5003270373238773;
    const auto k = std::tan (M_PI * f0 / sampleRate);
    const auto a0 = 1.0 + k / q + k * k;
    return { 1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };
}

std::array<double, 5> product (const std::array<double, 3>& x, const std::array<double, 3>& y)
{
    std::array<double, 5> p {};
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < 3; ++j)
            p[i + j] += x[i] * y[j];
    return p;
}
} // namespace

KWeighting::KWeighting (int channelCount, double sampleRate) : channels (channelCount)
{
    const auto shelf = headShelf (sampleRate), pass = highPass (sampleRate);
    b = product ({ shelf.b0, shelf.b1, shelf.b2 }, { pass.b0, pass.b1, pass.b2 });
    a = product ({ 1.0, shelf.a1, shelf.a2 }, { 1.0, pass.a1, pass.a2 });
}

void KWeighting::addEnergy (const float* interleaved, int frames, double* energy)
{
    if (channels == 1)
        filter<1> (interleaved, frames, energy);
    else
        filter<2> (interleaved, frames, energy);
}

// Direct form II. The channels share one loop so that their recursions, each a chain of a
// multiply and a subtract per sample, overlap; the terms of older states are summed first,
// off that chain.
template <size_t Channels>
void KWeighting::filter (const float* interleaved, int frames, double* energy)
{
    std::array<ChannelState, Channels> s;
    std::array<double, Channels> sum {};
    std::copy_n (state.begin(), Channels, s.begin());

    for (size_t i = 0; i < (size_t) frames; ++i)
        for (size_t c = 0; c < Channels; ++c)
        {
            auto& v = s[c];
            const auto x = (double) interleaved[i * Channels + c];
            const auto v0 = (x - a[2] * v.v2 - a[3] * v.v3 - a[4] * v.v4) - a[1] * v.v1;
            const auto y = b[0] * v0 + b[1] * v.v1 + b[2] * v.v2 + b[3] * v.v3 + b[4] * v.v4;
            sum[c] += y * y;
            v = { v0, v.v1, v.v2, v.v3 };
        }

    std::copy_n (s.begin(), Channels, state.begin());
    for (size_t c = 0; c < Channels; ++c)
        energy[c] += sum[c];
}
