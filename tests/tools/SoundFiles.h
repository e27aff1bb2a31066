#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <sndfile.h>

// Audio files made and read back with libsndfile, as the renderer reads and writes them.
struct Sound
{
    int format = 0; // libsndfile's SF_FORMAT_* of the file
    double sampleRate = 0.0;
    juce::AudioBuffer<float> audio;
};

// Throws std::runtime_error when libsndfile cannot write the format.
void writeSound (const juce::File&, int format, const juce::AudioBuffer<float>&, double sampleRate);
// Reads every frame there is; an empty Sound when the file does not open.
Sound readSound (const juce::File&);

// EBU R128 integrated loudness (LUFS) and true peak (dBTP), measured with libebur128 as
// ITU-R BS.1770 measures: each channel once, a mono one too.
struct Measured
{
    double integratedLufs = 0.0, truePeakDb = 0.0;
};
Measured measure (const Sound&);
