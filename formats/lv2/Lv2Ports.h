#pragma once

#include <cstdint>

// The ports of torvo-one.ttl, by index: the same for the mono and the stereo plug-in up to
// the audio; the floor's and the trim's ports, which came later, follow the audio.
namespace Lv2Ports
{
    // The parameters, in the processor's parameter order, each in its plain unit: the first
    // eight at their own indices, FLOOR and TRIM (which came later) after the audio.
    inline constexpr uint32_t parameterCount = 10, floorParameter = 8, trimParameter = 9;
    inline constexpr uint32_t enabled = 8;
    // The published levels, in dB.
    inline constexpr uint32_t inputLevel = 9, levellerBoost = 10, gainReduction = 11, outputLevel = 12;
    inline constexpr uint32_t firstAudio = 13;

    constexpr uint32_t floor (int channels) { return firstAudio + 2 * (uint32_t) channels; }
    constexpr uint32_t trim (int channels) { return floor (channels) + 1; }
    // The ports of a plug-in with this many channels in and out.
    constexpr uint32_t count (int channels) { return trim (channels) + 1; }
    constexpr uint32_t audioIn (int channel) { return firstAudio + (uint32_t) channel; }
    constexpr uint32_t audioOut (int channel, int channels) { return firstAudio + (uint32_t) (channels + channel); }

    constexpr uint32_t parameterPort (uint32_t parameter, int channels)
    {
        return parameter < floorParameter ? parameter : floor (channels) + (parameter - floorParameter);
    }
    // The parameter whose port this is; parameterCount for a port of no parameter.
    constexpr uint32_t parameterOfPort (uint32_t port, int channels)
    {
        if (port < enabled)
            return port;
        return port >= floor (channels) && port < count (channels) ? floorParameter + (port - floor (channels)) : parameterCount;
    }
}
