// torvo-render on long files: where the time goes (decoding, the plug-in, loudness
// measurement, encoding) for a 1-hour stereo 48 kHz file, the whole program as a
// multiple of real time in CPU time, --jobs 2 against --jobs 1 on 4 files, and the
// peak memory for a 2-hour file. Every figure is measured in this one run.
#include "files/AudioFiles.h"
#include "hosting/HostedTorvo.h"
#include "loudness/Loudness.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr double hourSeconds = 3600.0;

using Clock = std::chrono::steady_clock;

const juce::File workDir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("torvo-render-bench");
const juce::String bundle = juce::File (TORVO_VST3_LIBRARY).getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName();

// Speech-like: bursts of noise at three levels, pauses between them, a 24-bit WAV.
juce::File speechFile (const juce::String& name, double seconds)
{
    const auto file = workDir.getChildFile (name);
    if (file.existsAsFile())
        return file;
    workDir.createDirectory();

    OutputAudio output (file, encodingFor ("wav", 24), rate, 2);
    std::vector<float> second ((size_t) rate * 2);
    juce::Random random (7);
    for (int s = 0; s < (int) seconds; ++s)
    {
        const auto level = s % 7 < 5 ? 0.1f * (float) (1 + s % 3) : 0.0f;
        for (auto& sample : second)
            sample = level * (random.nextFloat() - 0.5f);
        output.write (second.data(), (int) rate);
    }
    output.commit();
    return file;
}

struct ChildUsage
{
    double wallSeconds = 0.0, cpuSeconds = 0.0, peakMb = 0.0;
    int exitCode = -1;
};

ChildUsage runTool (const juce::StringArray& args)
{
    std::vector<std::string> storage { TORVO_RENDER_TOOL, "--bundle", bundle.toStdString() };
    for (const auto& arg : args)
        storage.push_back (arg.toStdString());
    std::vector<char*> argv;
    for (auto& arg : storage)
        argv.push_back (arg.data());
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    ChildUsage usage;
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
    {
        int status = 0;
        rusage used {};
        wait4 (pid, &status, 0, &used);
        usage.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        usage.cpuSeconds = (double) used.ru_utime.tv_sec + (double) used.ru_utime.tv_usec / 1e6
                         + (double) used.ru_stime.tv_sec + (double) used.ru_stime.tv_usec / 1e6;
        usage.peakMb = (double) used.ru_maxrss / 1024.0;
    }
    posix_spawn_file_actions_destroy (&actions);
    usage.wallSeconds = std::chrono::duration<double> (Clock::now() - start).count();
    return usage;
}

// The render loop of the tool, stage by stage, each stage timed on its own.
void stageShares (benchmark::State& state)
{
    const auto input = speechFile ("hour.wav", hourSeconds);
    const juce::ScopedJuceInitialiser_GUI gui;

    for (auto _ : state)
    {
        InputAudio in (input);
        OutputAudio out (workDir.getChildFile ("hour-out.wav"), encodingFor ("wav", 32), rate, 2);
        const auto plugin = loadTorvo (juce::File (bundle), rate, blockSize, 2);
        LoudnessMeter inputMeter (2, rate), outputMeter (2, rate);
        std::vector<float> interleaved (blockSize * 2);
        juce::AudioBuffer<float> storage (2, blockSize);
        juce::MidiBuffer midi;
        double decode = 0, process = 0, loudness = 0, encode = 0;
        const auto lap = [] (Clock::time_point& from)
        {
            const auto now = Clock::now();
            const auto seconds = std::chrono::duration<double> (now - from).count();
            from = now;
            return seconds;
        };

        auto t = Clock::now();
        for (int count; (count = in.read (interleaved.data(), blockSize)) > 0;)
        {
            decode += lap (t);
            inputMeter.add (interleaved.data(), count);
            loudness += lap (t);
            juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), 2, count);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < count; ++i)
                    block.setSample (c, i, interleaved[(size_t) (i * 2 + c)]);
            plugin->processBlock (block, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < count; ++i)
                    interleaved[(size_t) (i * 2 + c)] = block.getSample (c, i);
            process += lap (t);
            outputMeter.add (interleaved.data(), count);
            loudness += lap (t);
            out.write (interleaved.data(), count);
            encode += lap (t);
        }
        out.commit();
        benchmark::DoNotOptimize (outputMeter.result());
        loudness += lap (t);

        const auto whole = decode + process + loudness + encode;
        state.counters["decode_share"] = decode / whole;
        state.counters["plugin_share"] = process / whole;
        state.counters["loudness_share"] = loudness / whole;
        state.counters["encode_share"] = encode / whole;
        state.counters["loop_x_real_time"] = hourSeconds / whole;
    }
}

// The whole program on the 1-hour file: CPU time against the audio's length.
void wholeTool (benchmark::State& state)
{
    const auto input = speechFile ("hour.wav", hourSeconds);
    for (auto _ : state)
    {
        const auto run = runTool ({ input.getFullPathName(), workDir.getChildFile ("hour-out.wav").getFullPathName() });
        if (run.exitCode != 0)
            state.SkipWithError ("torvo-render failed");
        state.counters["cpu_seconds"] = run.cpuSeconds;
        state.counters["x_real_time_one_core"] = hourSeconds / run.cpuSeconds;
        state.counters["peak_mb"] = run.peakMb;
    }
}

// Four quarter-hour files with one job and with two: throughput ratio.
void jobsTwoAgainstOne (benchmark::State& state)
{
    juce::StringArray inputs;
    for (int i = 0; i < 4; ++i)
        inputs.add (speechFile ("quarter" + juce::String (i) + ".wav", hourSeconds / 4.0).getFullPathName());

    for (auto _ : state)
    {
        // The best of two runs each, taken in turn, so that a stall of the disk in one
        // run does not decide the ratio.
        double seconds[2] { std::numeric_limits<double>::max(), std::numeric_limits<double>::max() };
        for (const auto jobs : { 1, 2, 1, 2 })
        {
            // Each run starts with no outputs and none of the last run's writes still pending.
            const auto outputs = workDir.getChildFile ("jobs");
            outputs.deleteRecursively();
            sync();
            juce::StringArray args { "--jobs", juce::String (jobs), "--output-dir", outputs.getFullPathName() };
            args.addArray (inputs);
            const auto run = runTool (args);
            if (run.exitCode != 0)
                state.SkipWithError ("torvo-render failed");
            seconds[jobs - 1] = std::min (seconds[jobs - 1], run.wallSeconds);
        }
        state.counters["jobs1_seconds"] = seconds[0];
        state.counters["jobs2_seconds"] = seconds[1];
        state.counters["jobs2_over_jobs1"] = seconds[0] / seconds[1];
    }
}

// Streaming keeps memory flat: a 2-hour file.
void twoHourPeakMemory (benchmark::State& state)
{
    const auto input = speechFile ("two-hours.wav", 2.0 * hourSeconds);
    for (auto _ : state)
    {
        const auto run = runTool ({ input.getFullPathName(), workDir.getChildFile ("two-hours-out.wav").getFullPathName() });
        if (run.exitCode != 0)
            state.SkipWithError ("torvo-render failed");
        state.counters["peak_mb"] = run.peakMb;
    }
}
} // namespace

BENCHMARK (stageShares)->Unit (benchmark::kSecond)->Iterations (1)->UseRealTime();
BENCHMARK (wholeTool)->Unit (benchmark::kSecond)->Iterations (1)->UseRealTime();
BENCHMARK (jobsTwoAgainstOne)->Unit (benchmark::kSecond)->Iterations (1)->UseRealTime();
BENCHMARK (twoHourPeakMemory)->Unit (benchmark::kSecond)->Iterations (1)->UseRealTime();

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Some 9 GB of inputs and outputs: they last only as long as the run.
    workDir.deleteRecursively();
    return 0;
}
