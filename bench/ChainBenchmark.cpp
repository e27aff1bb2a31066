// Cost of the signal chain per stereo frame at 48 kHz in 512-sample blocks, measured
// in one run against the plain chain as defined (the floor); the chain with the trim on
// against it off; the leveller against its
// plain loop and the compressor stage against the library's compressor; and the cost of
// a long silence against that of loud audio. Each result names the instruction set that
// the vector kernels ran on.
#include "presets/FactoryPresets.h"
#include "support/ReferenceChain.h"
#include "support/SpeechLikeSignal.h"
#include "processor/CompressorStage.h"
#include "processor/Leveller.h"
#include "processor/SimdTarget.h"
#include "processor/TorvoAudioProcessor.h"
#include "processor/TorvoParameters.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// The processor time of this thread: other work on the machine, such as a build, then
// costs the measurement nothing but a cold cache.
double threadNanoseconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec * 1.0e9 + (double) now.tv_nsec;
}

// Processes [start, start + length) of the signal block by block; returns nanoseconds.
template <typename ProcessBlock>
double timeBlocks (juce::AudioBuffer<float>& signal, int start, int length, ProcessBlock&& processBlock)
{
    const auto begin = threadNanoseconds();
    for (int offset = start; offset < start + length; offset += blockSize)
    {
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, offset, juce::jmin (blockSize, start + length - offset));
        processBlock (block);
    }
    return threadNanoseconds() - begin;
}

// Reports the cost per frame of our way and of the way it is measured against, and the
// ratio of the two, under their names.
void reportAgainst (benchmark::State& state, int frames, const std::string& ours, double oursNs,
                    const std::string& theirs, double theirsNs)
{
    const auto totalFrames = (double) frames * (double) state.iterations();
    state.counters[ours + "_ns_per_frame"] = oursNs / totalFrames;
    state.counters[theirs + "_ns_per_frame"] = theirsNs / totalFrames;
    state.counters[ours + "/" + theirs] = oursNs / theirsNs;
}

struct Chains
{
    TorvoAudioProcessor processor;
    ReferenceChain floor;
    juce::MidiBuffer midi;

    Chains()
    {
        processor.prepareToPlay (rate, blockSize);
        floor.prepare (rate, blockSize, 2);
    }

    auto processorBlock() { return [this] (juce::AudioBuffer<float>& b) { processor.processBlock (b, midi); }; }
    auto floorBlock() { return [this] (juce::AudioBuffer<float>& b) { floor.process (b, {}); }; }
};

void ProcessBlockAgainstFloor (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto speech = speechLikeSignal (2, rate, 60.0);
    const auto frames = speech.getNumSamples();
    double processorNs = 0.0, floorNs = 0.0;

    for (auto _ : state)
    {
        Chains chains;
        auto a = speech, b = speech;
        processorNs += timeBlocks (a, 0, frames, chains.processorBlock());
        floorNs += timeBlocks (b, 0, frames, chains.floorBlock());
        benchmark::DoNotOptimize (a.getReadPointer (0));
        benchmark::DoNotOptimize (b.getReadPointer (0));
    }

    reportAgainst (state, frames, "processBlock", processorNs, "floor", floorNs);
    state.SetLabel (simdTargetName (currentSimdTarget()));
}

// The leveller stage alone at the default settings, against the plain per-sample loop.
void LevellerAgainstPlainLoop (benchmark::State& state)
{
    const auto speech = speechLikeSignal (2, rate, 60.0);
    const auto frames = speech.getNumSamples();
    const ReferenceChain::Settings defaults;
    const LevellerSettings settings { defaults.lowThresholdDb, defaults.lowGainDb, levellerCoefficients (defaults.lowGainDb, rate) };
    double levellerNs = 0.0, plainNs = 0.0;

    for (auto _ : state)
    {
        LevellerState leveller;
        ReferenceChain plain;
        plain.prepare (rate, blockSize, 2);
        auto a = speech, b = speech;
        levellerNs += timeBlocks (a, 0, frames, [&] (juce::AudioBuffer<float>& block) { applyLeveller (block, leveller, settings); });
        plainNs += timeBlocks (b, 0, frames, [&] (juce::AudioBuffer<float>& block) { plain.leveller (block, defaults); });
        benchmark::DoNotOptimize (a.getReadPointer (0));
        benchmark::DoNotOptimize (b.getReadPointer (0));
    }

    reportAgainst (state, frames, "leveller", levellerNs, "plain", plainNs);
    state.SetLabel (simdTargetName (currentSimdTarget()));
}

// The leveller with FLOOR at Auto, which follows the room's noise, against the leveller with
// FLOOR Off, at the default settings otherwise.
void LevellerWithAutoFloorAgainstOff (benchmark::State& state)
{
    const auto speech = speechLikeSignal (2, rate, 60.0);
    const auto frames = speech.getNumSamples();
    const ReferenceChain::Settings defaults;
    auto withFloor = LevellerSettings { defaults.lowThresholdDb, defaults.lowGainDb, levellerCoefficients (defaults.lowGainDb, rate) };
    const auto off = withFloor;
    withFloor.floor = levellerFloor (TorvoParameters::floorAutoDb, TorvoParameters::floorOffDb, TorvoParameters::floorAutoDb, rate);
    double floorNs = 0.0, offNs = 0.0;

    for (auto _ : state)
    {
        LevellerState a, b;
        auto withFloorAudio = speech, offAudio = speech;
        floorNs += timeBlocks (withFloorAudio, 0, frames, [&] (juce::AudioBuffer<float>& block) { applyLeveller (block, a, withFloor); });
        offNs += timeBlocks (offAudio, 0, frames, [&] (juce::AudioBuffer<float>& block) { applyLeveller (block, b, off); });
        benchmark::DoNotOptimize (withFloorAudio.getReadPointer (0));
        benchmark::DoNotOptimize (offAudio.getReadPointer (0));
    }

    reportAgainst (state, frames, "auto_floor", floorNs, "off", offNs);
    state.SetLabel (simdTargetName (currentSimdTarget()));
}

// The whole chain with TRIM at Auto against the same chain with it Off, each at the
// Interview preset otherwise, as a user runs it.
void ChainWithTrimAgainstOff (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto speech = speechLikeSignal (2, rate, 60.0);
    const auto frames = speech.getNumSamples();
    double trimNs = 0.0, offNs = 0.0;

    for (auto _ : state)
    {
        Chains withTrim, without;
        for (auto* chains : { &withTrim, &without })
            applyFactoryPreset (*findFactoryPreset ("Interview"), chains->processor.getParameters());
        without.processor.parameters.getParameter (TorvoParameters::trim)->setValueNotifyingHost (0.0f);
        withTrim.processor.parameters.getParameter (TorvoParameters::trim)->setValueNotifyingHost (1.0f);
        auto a = speech, b = speech;
        trimNs += timeBlocks (a, 0, frames, withTrim.processorBlock());
        offNs += timeBlocks (b, 0, frames, without.processorBlock());
        benchmark::DoNotOptimize (a.getReadPointer (0));
        benchmark::DoNotOptimize (b.getReadPointer (0));
    }

    reportAgainst (state, frames, "trim", trimNs, "off", offNs);
    state.SetLabel (simdTargetName (currentSimdTarget()));
}

// The compressor stage against the library's process(), at a threshold it never reaches
// (the default, 0 dB) and at one it acts on most of the time.
void CompressorAgainstLibrary (benchmark::State& state)
{
    const auto speech = speechLikeSignal (2, rate, 60.0);
    const auto frames = speech.getNumSamples();
    const auto thresholdDb = (float) -state.range (0);
    double stageNs = 0.0, libraryNs = 0.0;

    for (auto _ : state)
    {
        CompressorStage stage;
        stage.prepare (rate, 2);
        juce::dsp::Compressor<float> library;
        library.prepare ({ rate, (juce::uint32) blockSize, 2 });

        auto a = speech, b = speech;
        stageNs += timeBlocks (a, 0, frames, [&] (juce::AudioBuffer<float>& block)
        {
            stage.setParameters (thresholdDb, 2.0f, 10.0f, 100.0f);
            stage.process (block);
        });
        libraryNs += timeBlocks (b, 0, frames, [&] (juce::AudioBuffer<float>& block)
        {
            library.setThreshold (thresholdDb);
            library.setRatio (2.0f);
            library.setAttack (10.0f);
            library.setRelease (100.0f);
            juce::dsp::AudioBlock<float> audio (block);
            library.process (juce::dsp::ProcessContextReplacing<float> (audio));
        });
        benchmark::DoNotOptimize (a.getReadPointer (0));
        benchmark::DoNotOptimize (b.getReadPointer (0));
    }

    reportAgainst (state, frames, "stage", stageNs, "library", libraryNs);
}

// 121 s of audio: loud noise on the channels that play throughout, and for one second on
// the others, which then fall silent. Compares the cost of the last 10 s with the first.
void tailAgainstLoud (benchmark::State& state, int channelsThatKeepPlaying)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto second = (int) rate;
    juce::AudioBuffer<float> signal (2, 121 * second);
    signal.clear();
    juce::Random random (5);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < (c < channelsThatKeepPlaying ? signal.getNumSamples() : second); ++i)
            signal.setSample (c, i, random.nextFloat() * 1.6f - 0.8f);

    const auto lastTen = 10 * second;
    const auto tailStart = signal.getNumSamples() - lastTen;
    double loudNs = 0.0, tailNs = 0.0, floorLoudNs = 0.0, floorTailNs = 0.0;

    for (auto _ : state)
    {
        Chains chains;
        auto a = signal, b = signal;
        loudNs += timeBlocks (a, 0, second, chains.processorBlock());
        timeBlocks (a, second, tailStart - second, chains.processorBlock());
        tailNs += timeBlocks (a, tailStart, lastTen, chains.processorBlock());

        floorLoudNs += timeBlocks (b, 0, second, chains.floorBlock());
        timeBlocks (b, second, tailStart - second, chains.floorBlock());
        floorTailNs += timeBlocks (b, tailStart, lastTen, chains.floorBlock());
    }

    state.counters["tail/loud"] = (tailNs / lastTen) / (loudNs / second);
    state.counters["floor_tail/loud"] = (floorTailNs / lastTen) / (floorLoudNs / second);
    state.SetLabel (simdTargetName (currentSimdTarget()));
}

void SilenceTailAgainstLoud (benchmark::State& state) { tailAgainstLoud (state, 0); }

// One channel falls silent while the other plays on, as with a voice panned hard left.
void OneSilentChannelAgainstLoud (benchmark::State& state) { tailAgainstLoud (state, 1); }
}

BENCHMARK (ProcessBlockAgainstFloor)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (LevellerAgainstPlainLoop)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (LevellerWithAutoFloorAgainstOff)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (ChainWithTrimAgainstOff)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (CompressorAgainstLibrary)->Arg (0)->Arg (24)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (SilenceTailAgainstLoud)->Unit (benchmark::kMillisecond)->Iterations (2);
BENCHMARK (OneSilentChannelAgainstLoud)->Unit (benchmark::kMillisecond)->Iterations (2);

BENCHMARK_MAIN();
