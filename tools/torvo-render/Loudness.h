#pragma once

#include "TruePeak.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <ebur128.h>

#include <memory>
#include <vector>

// EBU R128 figures of a whole file: libebur128 measures the loudness, TruePeakMeter the peak.
struct Loudness
{
    double integratedLufs = 0.0; // -inf for silence
    double rangeLu = 0.0;
    double truePeakDb = 0.0;     // dBTP, the largest over the channels
    std::vector<float> shortTermLufs; // 3 s window, one value per hop
};

// Measures audio as it streams past, block by block.
class LoudnessMeter final
{
public:
    static constexpr double hopSeconds = 0.1;

    LoudnessMeter (int channels, double sampleRate);
    ~LoudnessMeter();

    void add (const float* interleaved, int frames);
    Loudness result() const;

private:

    struct StateDeleter { void operator() (ebur128_state*) const; };
    std::unique_ptr<ebur128_state, StateDeleter> state;
    TruePeakMeter truePeak;
    const int channels;
    const int hopSamples;
    int samplesIntoHop = 0;
    std::vector<float> shortTerm;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoudnessMeter)
};
