#pragma once

#include "loudness/KWeighting.h"
#include "loudness/TruePeak.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

// EBU R128 figures of a whole file.
struct Loudness
{
    double integratedLufs = 0.0; // -inf for silence
    double rangeLu = 0.0;
    double truePeakDb = 0.0;     // dBTP, the largest over the channels
    std::vector<float> shortTermLufs; // 3 s window, one value per hop
};

// Measures audio as it streams past, block by block. The K-weighted energy is summed per
// 100 ms hop, and every gating block is a sum of hops: the 400 ms blocks of the integrated
// loudness every hop from the fourth on, the 3 s blocks of the loudness range every ten
// hops from the thirtieth on, and the short-term loudness at every hop. A last part-hop
// counts for none.
class LoudnessMeter final
{
public:
    static constexpr double hopSeconds = 0.1;

    // As ITU-R BS.1770 measures, each channel once; or, with `dualMono`, a mono file as
    // heard from two loudspeakers, 3 dB louder. Throws std::invalid_argument for a rate
    // it cannot measure.
    LoudnessMeter (int channels, double sampleRate, bool dualMono = false);

    // From 3364 Hz, where K-weighting is defined, to 2.8224 MHz.
    static bool canMeasureAt (double sampleRate);

    void add (const float* interleaved, int frames);
    Loudness result() const;

private:
    static constexpr int hopsPerBlock = 4, hopsPerShortTerm = 30, hopsBetweenRangeBlocks = 10;

    void endHop();
    double energyOfLastHops (int count) const;

    KWeighting kWeighting;
    TruePeakMeter truePeak;
    const int channels;
    const int hopSamples;
    const double channelWeight;

    int samplesIntoHop = 0;
    std::array<double, KWeighting::maxChannels> hopEnergy {};
    std::array<double, hopsPerShortTerm> recentHops {}; // weighted sums of squares, a ring
    juce::int64 hops = 0;

    std::vector<double> blockEnergies, rangeBlockEnergies;
    std::vector<float> shortTerm;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoudnessMeter)
};
