#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The bundle given, or the first installed one found where Linux VST3 hosts look.
juce::File findBundle (const juce::File& given);

// Loads the bundle through JUCE's VST3 host, with mono or stereo buses to match the
// audio, prepared for an offline render.
std::unique_ptr<juce::AudioPluginInstance> loadTorvo (const juce::File& bundle, double sampleRate,
                                                      int blockSize, int channels);
