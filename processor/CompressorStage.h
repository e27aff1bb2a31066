#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// The compressor's arithmetic: that of juce::dsp::Compressor<float> with peak detection, the
// same constants from the same formulas and the same operations in the same order, so its
// output is identical to the library's process(). What differs is the form: the library
// calls two out-of-line functions per sample and channel, this runs two channels in one
// loop, and it leaves alone a silent channel whose envelope has died away.
// The per-sample constants: linear threshold and its inverse, the gain exponent
// (1 / ratio - 1), and the envelope's attack and release factors.
struct CompressorConstants
{
    float threshold, thresholdInverse, exponent, attack, release;
};

class CompressorStage final
{
public:
    // Allocates one envelope per channel and clears them; the settings stay as they are.
    void prepare (double sampleRate, int channels);

    // The threshold in dB, the ratio (at least 1), attack and release in milliseconds, in
    // force from the next sample.
    void setParameters (float thresholdDb, float ratio, float attackMs, float releaseMs) noexcept;
    // The same, but a new threshold or ratio is reached over 20 ms, in a straight line of
    // the threshold in dB and of the gain's exponent, from wherever they are: the gain
    // moves without a step. Attack and release act on the envelope, which goes on from
    // where it is, so they take effect at once.
    void glideTo (float thresholdDb, float ratio, float attackMs, float releaseMs) noexcept;

    // Compresses every channel that has an envelope, in place; further channels pass unchanged.
    // A non-finite sample leaves its channel's envelope non-finite for good, so then all of
    // them start afresh.
    void process (juce::AudioBuffer<float>&) noexcept;

    void reset() noexcept;

private:
    // Where a glide started from, and how far it has come.
    struct Glide
    {
        float fromDb = 0.0f, fromExponent = 0.0f;
        int done = 0, length = 0;
    };

    void setValues (float thresholdDb, float ratio, float attackMs, float releaseMs) noexcept;
    void update() noexcept;
    void processSteady (juce::AudioBuffer<float>&) noexcept;
    void processGliding (juce::AudioBuffer<float>&, int numSamples) noexcept;
    void resetIfNonFinite() noexcept;
    void compressOne (float* samples, float& envelope, int numSamples) const noexcept;
    void compressPair (float* a, float& envelopeA, float* b, float& envelopeB, int numSamples) const noexcept;

    // The library's starting values, before prepare().
    double expFactor = -0.142;
    float thresholdDb = 0.0f, ratio = 1.0f, attackMs = 1.0f, releaseMs = 100.0f;
    CompressorConstants constants {};
    std::vector<float> envelopes;
    Glide glide;
    int glideSamples = 0;
};
