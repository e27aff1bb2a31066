/*
 * Turns a stream of interleaved samples into EBU R128 figures. add() passes the samples to the
 * true-peak meter and, cut at hop boundaries, to the K-weighting filter. When a hop fills,
 * endHop() puts its energy in a ring and derives the block energies and the short-term value from
 * there. result() runs the gating over the lists gathered so far and changes nothing, so it may be
 * called mid-stream.
 */
#include "loudness/Loudness.h"

#include "loudness/LoudnessGating.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace
{
// Runs while kWeighting, the first member, is initialised, so a bad rate throws before any filter
// is built from it.
double checkedRate (double sampleRate)
{
    if (! LoudnessMeter::canMeasureAt (sampleRate))
        throw std::invalid_argument ("cannot measure loudness at " + std::to_string (juce::roundToInt (sampleRate)) + " Hz");
    return sampleRate;
}
} // namespace

bool LoudnessMeter::canMeasureAt (double sampleRate)
{
    // Above the highest rate the figures stop being a measure.
    constexpr double highestRate = 2822400.0;
    return sampleRate > 2.0 * KWeighting::headShelfHz && sampleRate <= highestRate;
}

LoudnessMeter::LoudnessMeter (int c, double sampleRate, bool dualMono)
    : kWeighting (c, checkedRate (sampleRate)),
      truePeak (c, sampleRate),
      channels (c),
      // A tenth of a second, halves rounded up: 1103 samples at 11025 Hz, as other meters have it.
      hopSamples ((int) std::lround (sampleRate / 10.0)),
      channelWeight (c == 1 && dualMono ? 2.0 : 1.0)
{
}

void LoudnessMeter::add (const float* interleaved, int frames)
{
    // A decaying filter state would otherwise crawl through denormals after each silence.
    const juce::ScopedNoDenormals noDenormals;
    truePeak.add (interleaved, frames);

    for (int start = 0; start < frames;)
    {
        // Stops at the hop's end: at 48 kHz, 10000 frames into an empty hop go as 4800, 4800 and
        // 400, and the last 400 wait for the next call.
        const auto count = juce::jmin (frames - start, hopSamples - samplesIntoHop);
        kWeighting.addEnergy (interleaved + (size_t) (start * channels), count, hopEnergy.data());
        start += count;
        samplesIntoHop += count;

        if (samplesIntoHop == hopSamples)
            endHop();
    }
}

void LoudnessMeter::endHop()
{
    double weighted = 0.0;
    for (int c = 0; c < channels; ++c)
        weighted += channelWeight * hopEnergy[(size_t) c];
    // Stored before hops goes up, so the sums below include this hop.
    recentHops[(size_t) (hops % hopsPerShortTerm)] = weighted;
    hopEnergy = {};
    samplesIntoHop = 0;
    ++hops;

    if (hops >= hopsPerBlock)
    {
        const auto block = energyOfLastHops (hopsPerBlock);
        if (loudness_gating::passesAbsoluteGate (block))
            blockEnergies.push_back (block);
    }

    const auto shortTermEnergy = energyOfLastHops (hopsPerShortTerm);
    shortTerm.push_back ((float) loudness_gating::lufs (shortTermEnergy));
    if (hops >= hopsPerShortTerm && (hops - hopsPerShortTerm) % hopsBetweenRangeBlocks == 0
        && loudness_gating::passesAbsoluteGate (shortTermEnergy))
        rangeBlockEnergies.push_back (shortTermEnergy);
}

// Mean square over the last `count` hops; hops before the first are silence.
double LoudnessMeter::energyOfLastHops (int count) const
{
    // count must not exceed the ring's 30 slots. The divisor is the full count even early on, so
    // after one hop of a steady tone the short-term figure reads 10 * log10(30), about 14.8 LU,
    // low.
    double sum = 0.0;
    for (juce::int64 h = hops - count; h < hops; ++h)
        if (h >= 0)
            sum += recentHops[(size_t) (h % hopsPerShortTerm)];
    return sum / ((double) count * hopSamples);
}

Loudness LoudnessMeter::result() const
{
    Loudness loudness;
    loudness.shortTermLufs = shortTerm;
    loudness.integratedLufs = loudness_gating::integrated (blockEnergies);
    loudness.rangeLu = loudness_gating::range (rangeBlockEnergies);
    loudness.truePeakDb = truePeak.resultDb();
    return loudness;
}
