#pragma once

#include <cstdint>

// The ports of torvo-one.ttl, by index: the same for the mono and the stereo plug-in up to
// the audio, which comes last.
namespace Lv2Ports
{
    // The eight parameters, in the processor's parameter order, each in its plain unit.
    inline constexpr uint32_t firstParameter = 0, parameterCount = 8;
    inline constexpr uint32_t enabled = 8;
    // The published levels, in dB.
    inline constexpr uint32_t inputLevel = 9, levellerBoost = 10, gainReduction = 11, outputLevel = 12;
    inline constexpr uint32_t firstAudio = 13;

    // The ports of a plug-in with this many channels in and out.
    constexpr uint32_t count (int channels) { return firstAudio + 2 * (uint32_t) channels; }
    constexpr uint32_t audioIn (int channel) { return firstAudio + (uint32_t) channel; }
    constexpr uint32_t audioOut (int channel, int channels) { return firstAudio + (uint32_t) (channels + channel); }
}
