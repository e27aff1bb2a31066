#include "processor/Leveller.h"

#include "processor/DecibelKernels.h"

#include <cmath>
#include <limits>

LevellerCoefficients levellerCoefficients (float lowGainDb, double sampleRate)
{
    const auto m = juce::jlimit (0.0f, 1.0f, lowGainDb / 18.0f);
    const auto w = std::sqrt (m);
    const auto fs = sampleRate > 0.0 ? sampleRate : 44100.0;

    const auto coefficient = [fs, w] (double start, double end)
    {
        const auto t = start + (end - start) * (double) w;
        const auto samples = t * fs;
        return (float) (samples > 0.0 ? 1.0 - std::exp (-1.0 / samples) : 1.0);
    };

    // Times in seconds, from LOW_GAIN 0 dB to 18 dB.
    return { coefficient (0.09, 0.012), coefficient (0.7, 0.09), coefficient (0.03, 0.002) };
}

LevellerFloor levellerFloor (float floorDb, float offDb, float autoDb, double sampleRate)
{
    if (! (floorDb > offDb))
        return {};

    // Rates beyond any host's would make the counts overflow.
    const auto fs = sampleRate > 0.0 ? juce::jmin (sampleRate, 1.0e7) : 44100.0;
    const auto coefficient = [fs] (double seconds) { return (float) (1.0 - std::exp (-1.0 / (seconds * fs))); };

    LevellerFloor floor;
    floor.mode = floorDb < autoDb ? LevellerFloor::Mode::fixed : LevellerFloor::Mode::automatic;
    floor.power = (float) std::pow (10.0, floorDb / 10.0);
    floor.band = VoiceBandFilter::forRate (fs);
    // Fast enough that a voice which stops has not been lifted on its way down before the
    // pause is seen, slow enough that noise in the voice's band reads close to its mean.
    floor.speechCoefficient = coefficient (0.005);
    // The noise estimate takes the lowest of the mean square smoothed further: the lowest
    // moment of a fast measure lies far under the room's level, the more so the fewer
    // hertz its noise spans.
    floor.noiseCoefficient = coefficient (0.04);
    floor.settleSamples = (int) (0.15 * fs);
    floor.noiseStretch = juce::jmax (1, (int) (1.0 * fs));
    // Half a second outlasts the gaps within a sentence: only the pause after one lets go.
    floor.holdSamples = (int) (0.5 * fs);
    floor.relaxCoefficient = coefficient (0.2);
    return floor;
}

namespace
{
// Samples per run: enough for the vector kernels to pay off, few enough that a run's scratch
// stays in the nearest cache.
constexpr int chunkSize = 64;

// Auto takes as the floor the noise estimate raised by this factor (4 dB), and never a floor
// above -30 dBFS; an estimate of digital silence counts as -100 dBFS, so that silence is a
// pause too.
const float autoMargin = (float) std::pow (10.0, 0.4);
constexpr float highestAutoFloor = 1.0e-3f, lowestNoise = 1.0e-10f;

// A pause ends only where the mean square rises this far (3 dB) above the floor: inside
// the room's noise it may cross the floor itself now and then, and the pause would
// flicker, letting the boost rise in the room.
constexpr float pauseEndsAbove = 2.0f;

// A mean square 10 dB below the envelope's square: the voice has stopped.
constexpr float fallFromEnvelope = 0.1f;

float targetDb (float detectedDb, const LevellerSettings& s) noexcept
{
    return detectedDb < s.thresholdDb ? juce::jmin (s.thresholdDb - detectedDb, s.maxBoostDb) : 0.0f;
}

// The envelopes between which the target depends on the level. Below the band the level is
// at the -60 dB floor or far enough under the threshold for the full boost, above it at or
// over the threshold: either way the target is one constant, and the logarithm can be left
// out. The 0.01 dB margins are far wider than any rounding of the logarithm.
struct TargetBand
{
    float low, high, targetBelow;

    explicit TargetBand (const LevellerSettings& s)
        : low ((float) std::pow (10.0, (juce::jmax (-60.0f, s.thresholdDb - s.maxBoostDb) - 0.01) / 20.0)),
          high ((float) std::pow (10.0, (s.thresholdDb + 0.01) / 20.0)),
          targetBelow (targetDb (-60.0f, s))
    {
    }
};

struct Channels
{
    float* left;
    float* right;  // nullptr for a mono buffer
};

// One run of samples on its way through the stage, with what its passes found: whether every
// envelope lay below or above the band, and whether the boost changed within the run.
struct Run
{
    Channels io;
    int start, n;
    bool allBelow, allAbove, changed;
    float envelopes[chunkSize], targets[chunkSize], gains[chunkSize];
    bool holdBoost[chunkSize];

    void begin (Channels all, int runStart, int numSamples) noexcept
    {
        io = { all.left + runStart, all.right != nullptr ? all.right + runStart : nullptr };
        start = runStart;
        n = juce::jmin (chunkSize, numSamples - runStart);
        allBelow = allAbove = true;
        changed = false;
    }
};

struct Steps
{
    float attack, release, speed;
    TargetBand band;
    LevellerFloor floor;
    float thresholdAmplitude;
};

float autoFloorPower (const NoiseEstimate& noise) noexcept
{
    return juce::jmin (juce::jmax (noise.power(), lowestNoise) * autoMargin, highestAutoFloor);
}

// The square of the louder channel in the voice's band.
inline float voiceBandPower (const VoiceBandFilter& f, std::array<VoiceBandState, 2>& band, const Run& r, int i) noexcept
{
    const auto l = band[0].process (f, r.io.left[i]);
    if (r.io.right == nullptr)
        return l * l * f.powerGain;
    const auto rr = band[1].process (f, r.io.right[i]);
    return juce::jmax (l * l, rr * rr) * f.powerGain;
}

// True from where the signal's mean square in the voice's band falls below the floor until
// it rises a margin above it; Auto's floor lies a margin above the noise estimate, which
// takes the further smoothed mean square once it has settled.
inline bool isPause (const LevellerFloor& f, LevellerPause& pause, float bandPower) noexcept
{
    auto& p = pause.speechPower;
    p += (bandPower - p) * f.speechCoefficient;
    // As the envelope below: nil, and left alone it would decay into subnormal numbers.
    if (p < 1.0e-30f)
        p = 0.0f;

    auto floor = f.power;
    if (f.mode == LevellerFloor::Mode::automatic)
    {
        auto& q = pause.noisePower;
        q += (p - q) * f.noiseCoefficient;

        if (pause.heardSamples < f.settleSamples)
            ++pause.heardSamples;
        else
            pause.noise.add (q, f.noiseStretch);
        floor = autoFloorPower (pause.noise);
    }

    pause.paused = p < (pause.paused ? floor * pauseEndsAbove : floor);
    return pause.paused;
}

// Once a run, what would otherwise decay into subnormal numbers in silence.
void clearDecayed (LevellerPause& pause) noexcept
{
    for (auto& band : pause.band)
        band.clearDecayed();
    if (pause.noisePower < 1.0e-30f)
        pause.noisePower = 0.0f;
}

// The envelope follows the detector input, the louder channel's magnitude. With a floor, a
// pause holds it, then lets it glide to the threshold.
template <bool withFloor>
inline void envelopeStep (const Steps& k, Run& r, int i, float& e, LevellerPause& pause) noexcept
{
    const auto x = r.io.right != nullptr ? juce::jmax (std::abs (r.io.left[i]), std::abs (r.io.right[i])) : std::abs (r.io.left[i]);

    if constexpr (withFloor)
    {
        const auto paused = isPause (k.floor, pause, voiceBandPower (k.floor.band, pause.band, r, i));
        if (! paused)
        {
            pause.pausedSamples = 0;
            e += (x - e) * (x > e ? k.attack : k.release);
        }
        else if (pause.pausedSamples < k.floor.holdSamples)
        {
            ++pause.pausedSamples;
        }
        else
        {
            e += (k.thresholdAmplitude - e) * k.floor.relaxCoefficient;
        }

        // A voice that stops falls far below its envelope before it reaches the floor, the
        // deeper the floor the later: the boost holds from the fall on, so that the end of
        // a phrase is not lifted on its way into the pause.
        r.holdBoost[i] = paused || pause.speechPower < e * e * fallFromEnvelope;
    }
    else
    {
        juce::ignoreUnused (pause);
        e += (x - e) * (x > e ? k.attack : k.release);
    }

    // An envelope of 1e-20 is 400 dB below full scale: nil, and left alone it would
    // decay into subnormal numbers.
    if (e < 1.0e-20f)
        e = 0.0f;

    r.envelopes[i] = e;
    r.allBelow &= e < k.band.low;
    r.allAbove &= e > k.band.high;
}

template <bool withFloor>
inline void gainStep (const Steps& k, Run& r, int i, float& g) noexcept
{
    const auto before = g;
    g += (r.targets[i] - g) * k.speed;

    // A pause may lower the boost, never raise it.
    if constexpr (withFloor)
        if (r.holdBoost[i] && g > before)
            g = before;

    // A boost of 1e-10 dB is a factor of exactly 1.0f: nil, and left alone it would
    // decay into subnormal numbers.
    if (g < 1.0e-10f)
        g = 0.0f;

    r.gains[i] = g;
    r.changed |= i > 0 && ! (g == before);
}

void computeTargets (Run& r, const LevellerSettings& s, const TargetBand& band) noexcept
{
    if (r.allBelow || r.allAbove)
    {
        const auto target = r.allBelow ? band.targetBelow : 0.0f;
        for (int i = 0; i < r.n; ++i)
            r.targets[i] = target;
        return;
    }

    gainsToDecibels (r.envelopes, r.targets, r.n);
    for (int i = 0; i < r.n; ++i)
        r.targets[i] = targetDb (r.targets[i], s);
}

void applyGains (const Run& r) noexcept
{
    if (r.changed)
    {
        float factors[chunkSize];
        decibelsToGains (r.gains, factors, r.n);
        juce::FloatVectorOperations::multiply (r.io.left, factors, r.n);
        if (r.io.right != nullptr)
            juce::FloatVectorOperations::multiply (r.io.right, factors, r.n);
        return;
    }

    // One boost for the whole run: one factor, and none at all for a boost of 0 dB.
    if (r.gains[0] == 0.0f)
        return;

    float factor;
    decibelsToGains (r.gains, &factor, 1);
    juce::FloatVectorOperations::multiply (r.io.left, factor, r.n);
    if (r.io.right != nullptr)
        juce::FloatVectorOperations::multiply (r.io.right, factor, r.n);
}

template <bool withFloor>
void levelRuns (Channels all, int numSamples, const Steps& k, LevellerState& st, const LevellerSettings& s) noexcept
{
    auto e = st.envelope, g = st.gainDb;
    auto pause = st.pause;

    Run runs[2];
    auto* current = &runs[0];
    auto* next = &runs[1];

    current->begin (all, 0, numSamples);
    for (int i = 0; i < current->n; ++i)
        envelopeStep<withFloor> (k, *current, i, e, pause);
    computeTargets (*current, s, k.band);

    for (;;)
    {
        const auto nextStart = current->start + current->n;

        if (nextStart >= numSamples)
        {
            for (int i = 0; i < current->n; ++i)
                gainStep<withFloor> (k, *current, i, g);
            applyGains (*current);
            break;
        }

        // The next run's envelope and this run's boost depend on nothing of each other:
        // run together, each chain of dependent steps fills the other's waiting time.
        next->begin (all, nextStart, numSamples);
        auto i = 0;
        for (; i < next->n; ++i)
        {
            envelopeStep<withFloor> (k, *next, i, e, pause);
            gainStep<withFloor> (k, *current, i, g);
        }
        for (; i < current->n; ++i)
            gainStep<withFloor> (k, *current, i, g);

        applyGains (*current);
        computeTargets (*next, s, k.band);
        if constexpr (withFloor)
            clearDecayed (pause);
        std::swap (current, next);
    }

    st = { e, g, pause };
}
} // namespace

void applyLeveller (juce::AudioBuffer<float>& buffer, LevellerState& state, const LevellerSettings& s) noexcept
{
    const auto numSamples = buffer.getNumSamples();

    if (numSamples == 0 || buffer.getNumChannels() == 0)
        return;

    const Channels all { buffer.getWritePointer (0), buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr };
    if (state.pause.mode != s.floor.mode)
    {
        state.pause = {};
        state.pause.mode = s.floor.mode;
    }

    const Steps k { s.coefficients.attack, s.coefficients.release, s.coefficients.gain, TargetBand (s), s.floor,
                    (float) std::pow (10.0, s.thresholdDb / 20.0) };
    if (s.floor.mode != LevellerFloor::Mode::off)
        levelRuns<true> (all, numSamples, k, state, s);
    else
        levelRuns<false> (all, numSamples, k, state, s);
}

float floorDb (const LevellerFloor& f, const LevellerState& state) noexcept
{
    switch (f.mode)
    {
        case LevellerFloor::Mode::fixed:     return 10.0f * std::log10 (f.power);
        case LevellerFloor::Mode::automatic: return 10.0f * std::log10 (autoFloorPower (state.pause.noise));
        case LevellerFloor::Mode::off:       break;
    }
    return -std::numeric_limits<float>::infinity();
}

void resetIfNonFinite (LevellerState& state) noexcept
{
    const auto& pause = state.pause;
    if (! std::isfinite (state.envelope) || ! std::isfinite (state.gainDb) || ! std::isfinite (pause.speechPower)
        || ! std::isfinite (pause.noisePower) || ! pause.noise.isFinite() || ! pause.band[0].isFinite() || ! pause.band[1].isFinite())
        state = {};
}
