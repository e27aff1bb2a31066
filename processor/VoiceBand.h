#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

// The band in which the floor tells a voice from the room: above 150 Hz, where speech
// carries its energy and mains hum, rumble and air handling carry little. The room's
// noise left in the band spreads over many hundreds of hertz, so that its mean square over
// a few milliseconds barely moves, whatever its colour: pink and brown noise, whose
// energy lies low, swing by many decibels over the full band.
//
// A second-order Butterworth high-pass. Its numerator is a gain times (1, -2, 1): the
// filter runs without the gain, which the square of its output takes instead, so that
// each sample costs two multiplications, of which only one waits for the output before it.
struct VoiceBandFilter
{
    float a1 = 0.0f, a2 = 0.0f;
    float powerGain = 1.0f; // the square of the numerator's gain

    static constexpr double cornerHz = 150.0;

    static VoiceBandFilter forRate (double sampleRate) noexcept
    {
        const auto w0 = 2.0 * juce::MathConstants<double>::pi * juce::jmin (cornerHz / sampleRate, 0.45);
        const auto alpha = std::sin (w0) / std::sqrt (2.0);
        const auto c = std::cos (w0), a0 = 1.0 + alpha;
        const auto gain = (1.0 + c) / 2.0 / a0;
        return { (float) (-2.0 * c / a0), (float) ((1.0 - alpha) / a0), (float) (gain * gain) };
    }
};

struct VoiceBandState
{
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;

    // The output before the numerator's gain.
    float process (const VoiceBandFilter& f, float x) noexcept
    {
        const auto y = ((x + x2) - (x1 + x1) - f.a2 * y2) - f.a1 * y1;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    // Left alone in silence the output decays into subnormal numbers; 1e-15 is 300 dB down.
    void clearDecayed() noexcept
    {
        if (std::abs (y1) < 1.0e-15f && std::abs (y2) < 1.0e-15f)
            y1 = y2 = 0.0f;
    }

    bool isFinite() const noexcept { return std::isfinite (x1) && std::isfinite (x2) && std::isfinite (y1) && std::isfinite (y2); }
};
