/*
 * A switch of bypass sets a target weight and a count of samples to reach it; over those, the
 * input kept before processing is mixed back in afterwards.
 */
#include "processor/BypassFade.h"

#include <cmath>

void BypassFade::prepare (double sampleRate, int channels)
{
    length = juce::jmax (1, (int) std::lround (fadeSeconds * sampleRate));
    input.setSize (juce::jmax (1, channels), length);
}

void BypassFade::jumpTo (bool bypassed) noexcept
{
    processed = target = bypassed ? 0.0f : 1.0f;
    remaining = 0;
}

void BypassFade::setBypassed (bool bypassed) noexcept
{
    const auto newTarget = bypassed ? 0.0f : 1.0f;
    if (newTarget == target)
        return;

    // A fade turned back midway returns in the time it has run.
    target = newTarget;
    // With a length of 480, turning back at 0.75 towards 1 takes 0.25 * 480 = 120 samples; at
    // least 1, since the next line divides by it.
    remaining = juce::jmax (1, (int) std::lround (std::abs (target - processed) * (float) length));
    step = (target - processed) / (float) remaining;
}

void BypassFade::keepInput (const juce::AudioBuffer<float>& buffer, int count) noexcept
{
    for (int c = 0; c < juce::jmin (buffer.getNumChannels(), input.getNumChannels()); ++c)
        input.copyFrom (c, 0, buffer, c, 0, count);
}

void BypassFade::mix (juce::AudioBuffer<float>& buffer, int count) noexcept
{
    const auto channels = juce::jmin (buffer.getNumChannels(), input.getNumChannels());
    for (int i = 0; i < count; ++i)
    {
        --remaining;
        // The last step lands on the target itself, whatever rounding the steps added up. A count
        // above remaining would run past it.
        processed = remaining == 0 ? target : processed + step;
        for (int c = 0; c < channels; ++c)
        {
            auto* out = buffer.getWritePointer (c);
            out[i] = processed * out[i] + (1.0f - processed) * input.getSample (c, i);
        }
    }
}
