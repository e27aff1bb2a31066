#include "loudness/TruePeak.h"

#include "loudness/TruePeakKernel.h"

#include <algorithm>
#include <cmath>

namespace
{
int oversampling (double sampleRate)
{
    return sampleRate < 96000.0 ? 4 : sampleRate < 192000.0 ? 2 : 1;
}

// The interpolating filter's phases between two samples, each scaled to pass a constant
// level unchanged.
std::vector<float> phaseCoefficients (int factor, int taps)
{
    const auto halfSpan = taps / 2;
    std::vector<float> coefficients;

    for (int phase = 1; phase < factor; ++phase)
    {
        std::vector<double> phaseTaps;
        for (int k = 0; k < taps; ++k)
        {
            // The distance, in input samples, from sample k to the point interpolated.
            const auto t = halfSpan - 1 + (double) phase / factor - k;
            const auto sinc = std::sin (M_PI * t) / (M_PI * t);
            phaseTaps.push_back (sinc * 0.5 * (1.0 + std::cos (M_PI * t / halfSpan)));
        }

        double sum = 0.0;
        for (const auto c : phaseTaps)
            sum += c;
        for (const auto c : phaseTaps)
            coefficients.push_back ((float) (c / sum));
    }
    return coefficients;
}
} // namespace

TruePeakMeter::TruePeakMeter (int c, double sampleRate)
    : channels (c),
      phases (oversampling (sampleRate) - 1),
      taps (truePeakMaxTaps / oversampling (sampleRate)),
      stride (taps - 1 + blockFrames),
      coefficients (phaseCoefficients (oversampling (sampleRate), taps)),
      samples ((size_t) (channels * stride), 0.0f)
{
}

void TruePeakMeter::add (const float* interleaved, int frames)
{
    for (int start = 0; start < frames; start += blockFrames)
    {
        const auto count = std::min (frames - start, blockFrames);
        for (int c = 0; c < channels; ++c)
        {
            auto* channel = samples.data() + (size_t) (c * stride);
            const auto* from = interleaved + (size_t) (start * channels + c);
            for (int i = 0; i < count; ++i)
                channel[taps - 1 + i] = from[(size_t) (i * channels)];

            largest = std::max (largest, largestInterpolatedMagnitude (channel, count, coefficients.data(), taps, phases));
            std::copy (channel + count, channel + count + taps - 1, channel);
        }
    }
}

double TruePeakMeter::resultDb() const
{
    // The last taps / 2 samples have not been a position's own sample yet; the values between
    // them are not known, as the filter would need the samples after them.
    auto peak = largest;
    for (int c = 0; c < channels; ++c)
    {
        const auto* channel = samples.data() + (size_t) (c * stride);
        for (int i = taps / 2 - 1; i < taps - 1; ++i)
            peak = std::max (peak, std::abs (channel[i]));
    }
    return peak > 0.0f ? 20.0 * std::log10 ((double) peak) : -HUGE_VAL;
}
