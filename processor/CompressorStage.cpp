#include "processor/CompressorStage.h"

#include "processor/GainGlide.h"

#include <cmath>

namespace
{
// One step of the library's ballistics filter and gain computer; returns the output sample.
inline float compressSample (float in, float& envelope, const CompressorConstants& k) noexcept
{
    const auto x = std::abs (in);
    const auto cte = x > envelope ? k.attack : k.release;
    envelope = x + cte * (envelope - x);

    const auto gain = envelope < k.threshold ? 1.0f : std::pow (envelope * k.thresholdInverse, k.exponent);
    return gain * in;
}

// Far below the lowest threshold and far above the subnormal range: an envelope under it
// that meets a silent block would only decay into subnormals, which cost many times more.
constexpr float negligibleEnvelope = 1.0e-20f;
}

void CompressorStage::prepare (double sampleRate, int channels)
{
    expFactor = -2.0 * juce::MathConstants<double>::pi * 1000.0 / sampleRate;
    envelopes.assign ((size_t) juce::jmax (0, channels), 0.0f);
    glideSamples = juce::jmax (1, (int) std::lround (GainGlide::glideSeconds * sampleRate));
    glide = {};
    update();
}

void CompressorStage::setParameters (float newThresholdDb, float newRatio, float newAttackMs, float newReleaseMs) noexcept
{
    glide = {};
    setValues (newThresholdDb, newRatio, newAttackMs, newReleaseMs);
}

void CompressorStage::setValues (float newThresholdDb, float newRatio, float newAttackMs, float newReleaseMs) noexcept
{
    thresholdDb = newThresholdDb;
    ratio = newRatio;
    attackMs = newAttackMs;
    releaseMs = newReleaseMs;
    update();
}

void CompressorStage::glideTo (float newThresholdDb, float newRatio, float newAttackMs, float newReleaseMs) noexcept
{
    if (newThresholdDb != thresholdDb || newRatio != ratio)
    {
        // From the point a glide under way has reached, or from the values at rest.
        const auto t = glide.done < glide.length ? (float) glide.done / (float) glide.length : 1.0f;
        glide = t < 1.0f ? Glide { glide.fromDb + (thresholdDb - glide.fromDb) * t,
                                   glide.fromExponent + (constants.exponent - glide.fromExponent) * t, 0, glideSamples }
                         : Glide { thresholdDb, constants.exponent, 0, glideSamples };
    }
    setValues (newThresholdDb, newRatio, newAttackMs, newReleaseMs);
}

// The library's constants, computed as it computes them.
void CompressorStage::update() noexcept
{
    const auto cte = [this] (float timeMs)
    {
        return timeMs < 1.0e-3f ? 0.0f : (float) std::exp (expFactor / timeMs);
    };

    constants.threshold = juce::Decibels::decibelsToGain (thresholdDb, -200.0f);
    constants.thresholdInverse = 1.0f / constants.threshold;
    constants.exponent = 1.0f / ratio - 1.0f;
    constants.attack = cte (attackMs);
    constants.release = cte (releaseMs);
}

void CompressorStage::reset() noexcept
{
    std::fill (envelopes.begin(), envelopes.end(), 0.0f);
}

void CompressorStage::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto gliding = juce::jmin (glide.length - glide.done, buffer.getNumSamples());
    if (gliding == 0)
    {
        processSteady (buffer);
    }
    else
    {
        processGliding (buffer, gliding);
        juce::AudioBuffer<float> rest (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), gliding,
                                       buffer.getNumSamples() - gliding);
        processSteady (rest);
    }
    resetIfNonFinite();
}

// Sample by sample, with the threshold and the exponent of each.
void CompressorStage::processGliding (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const auto channels = juce::jmin (buffer.getNumChannels(), (int) envelopes.size());
    auto k = constants;
    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = (float) ++glide.done / (float) glide.length;
        k.threshold = juce::Decibels::decibelsToGain (glide.fromDb + (thresholdDb - glide.fromDb) * t, -200.0f);
        k.thresholdInverse = 1.0f / k.threshold;
        k.exponent = glide.fromExponent + (constants.exponent - glide.fromExponent) * t;

        for (int c = 0; c < channels; ++c)
        {
            auto* samples = buffer.getWritePointer (c);
            samples[i] = compressSample (samples[i], envelopes[(size_t) c], k);
        }
    }
}

void CompressorStage::processSteady (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    const auto channels = juce::jmin (buffer.getNumChannels(), (int) envelopes.size());
    auto waiting = -1;  // a playing channel still without a partner

    for (int c = 0; c < channels && numSamples > 0; ++c)
    {
        auto& envelope = envelopes[(size_t) c];

        // A silent block comes out of the library unchanged whatever the envelope, and an
        // envelope this small is below every threshold.
        if (envelope < negligibleEnvelope && buffer.getMagnitude (c, 0, numSamples) == 0.0f)
        {
            envelope = 0.0f;
            continue;
        }

        if (waiting < 0)
        {
            waiting = c;
            continue;
        }

        compressPair (buffer.getWritePointer (waiting), envelopes[(size_t) waiting], buffer.getWritePointer (c), envelope, numSamples);
        waiting = -1;
    }

    if (waiting >= 0)
        compressOne (buffer.getWritePointer (waiting), envelopes[(size_t) waiting], numSamples);
}

void CompressorStage::resetIfNonFinite() noexcept
{
    for (const auto envelope : envelopes)
    {
        if (! std::isfinite (envelope))
        {
            reset();
            return;
        }
    }
}

void CompressorStage::compressOne (float* samples, float& envelope, int numSamples) const noexcept
{
    const auto k = constants;
    auto e = envelope;

    for (int i = 0; i < numSamples; ++i)
        samples[i] = compressSample (samples[i], e, k);

    envelope = e;
}

// Two channels' envelopes are two independent chains of dependent steps: run together, each
// fills the other's waiting time.
void CompressorStage::compressPair (float* a, float& envelopeA, float* b, float& envelopeB, int numSamples) const noexcept
{
    const auto k = constants;
    auto ea = envelopeA, eb = envelopeB;

    for (int i = 0; i < numSamples; ++i)
    {
        a[i] = compressSample (a[i], ea, k);
        b[i] = compressSample (b[i], eb, k);
    }

    envelopeA = ea;
    envelopeB = eb;
}
