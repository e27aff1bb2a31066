#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The level of a block: the mean over the channels of each channel's RMS, in dB,
// never below -60. No upper limit: a block above full scale reads positive.
float blockLevelDb (const juce::AudioBuffer<float>& buffer);
