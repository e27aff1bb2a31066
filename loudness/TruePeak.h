#pragma once

#include <vector>

// The true peak of audio as it streams past, in the manner of ITU-R BS.1770-4 Annex 2:
// each channel is oversampled (4x below 96 kHz, 2x below 192 kHz, not at all above) by a
// polyphase FIR, a Hann-windowed sinc spanning 48 output samples, and the peak is the
// largest magnitude of the samples and of every value interpolated between them.
class TruePeakMeter final
{
public:
    TruePeakMeter (int channels, double sampleRate);

    void add (const float* interleaved, int frames);

    // dBTP, the largest over the channels, of the audio so far; -inf for silence.
    double resultDb() const;

private:
    static constexpr int blockFrames = 1024;

    const int channels, phases, taps, stride;
    std::vector<float> coefficients;
    // Per channel, `stride` floats: the last taps - 1 samples measured (silence at first),
    // which the next positions need, then room for a block of new ones.
    std::vector<float> samples;
    float largest = 0.0f;
};
