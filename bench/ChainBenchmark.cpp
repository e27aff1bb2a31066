// Cost of the signal chain per stereo frame at 48 kHz in 512-sample blocks, measured
// in one run against the plain chain as defined (the floor), and the cost of a long
// silence against that of loud audio.
#include "support/ReferenceChain.h"
#include "support/SpeechLikeSignal.h"
#include "processor/TorvoAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

using Clock = std::chrono::steady_clock;

// Processes [start, start + length) of the signal block by block; returns nanoseconds.
template <typename ProcessBlock>
double timeBlocks (juce::AudioBuffer<float>& signal, int start, int length, ProcessBlock&& processBlock)
{
    const auto begin = Clock::now();
    for (int offset = start; offset < start + length; offset += blockSize)
    {
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, offset, juce::jmin (blockSize, start + length - offset));
        processBlock (block);
    }
    return (double) std::chrono::duration_cast<std::chrono::nanoseconds> (Clock::now() - begin).count();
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

    const auto totalFrames = (double) frames * (double) state.iterations();
    state.counters["processBlock_ns_per_frame"] = processorNs / totalFrames;
    state.counters["floor_ns_per_frame"] = floorNs / totalFrames;
    state.counters["processBlock/floor"] = processorNs / floorNs;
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
}

void SilenceTailAgainstLoud (benchmark::State& state) { tailAgainstLoud (state, 0); }

// One channel falls silent while the other plays on, as with a voice panned hard left.
void OneSilentChannelAgainstLoud (benchmark::State& state) { tailAgainstLoud (state, 1); }
}

BENCHMARK (ProcessBlockAgainstFloor)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (SilenceTailAgainstLoud)->Unit (benchmark::kMillisecond)->Iterations (2);
BENCHMARK (OneSilentChannelAgainstLoud)->Unit (benchmark::kMillisecond)->Iterations (2);

BENCHMARK_MAIN();
