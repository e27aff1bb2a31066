// What a loaded Torvo-One costs at rest. A host loads the bundle (the VST3 through JUCE's
// VST3 host, the LV2 through lilv), processes audio at real-time pace for ten seconds with
// no editor open, and this prints for the threads the plug-in started their wake-ups
// (voluntary context switches) and CPU per second, beside a run with no plug-in loaded.
// The VST3 is measured once more after its editor was opened and closed, which needs an
// X display (xvfb-run).
#include "hosting/HostedTorvo.h"
#include "support/XErrors.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>
#include <lilv/lilv.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <dirent.h>
#include <fstream>
#include <sstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double settleSeconds = 1.0, measuredSeconds = 10.0;

struct ThreadUse
{
    long long wakeUps = 0;
    double cpuSeconds = 0.0;
};

// Every thread of this process, by its id.
std::map<int, ThreadUse> threadUse()
{
    std::map<int, ThreadUse> use;
    auto* tasks = opendir ("/proc/self/task");
    for (auto* entry = readdir (tasks); entry != nullptr; entry = readdir (tasks))
    {
        if (entry->d_name[0] == '.')
            continue;
        const std::string dir = std::string ("/proc/self/task/") + entry->d_name;
        ThreadUse thread;
        std::ifstream status (dir + "/status");
        for (std::string line; std::getline (status, line);)
            if (line.rfind ("voluntary_ctxt_switches:", 0) == 0)
                thread.wakeUps = std::stoll (line.substr (line.find (':') + 1));
        std::ifstream stat (dir + "/stat");
        std::string text ((std::istreambuf_iterator<char> (stat)), std::istreambuf_iterator<char>());
        // After the command name in parentheses: fields 3 onwards; utime and stime are 14 and 15.
        std::istringstream fields (text.substr (text.rfind (')') + 2));
        std::string field;
        long long ticks = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i)
            if (i >= 14)
                ticks += std::stoll (field);
        thread.cpuSeconds = (double) ticks / (double) sysconf (_SC_CLK_TCK);
        use[std::stoi (entry->d_name)] = thread;
    }
    closedir (tasks);
    return use;
}

// Processes blocks at the pace a sound card asks for them, on this thread.
template <typename ProcessBlock>
void runInRealTime (double seconds, ProcessBlock&& process)
{
    const auto blockDuration = std::chrono::duration<double> (blockSize / sampleRate);
    auto next = std::chrono::steady_clock::now();
    for (int block = 0; block < (int) (seconds * sampleRate / blockSize); ++block)
    {
        process();
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockDuration);
        std::this_thread::sleep_until (next);
    }
}

// Loads with `load`, settles, then measures ten seconds; the plug-in's threads are those
// that were not there before it was loaded.
template <typename Load>
void measure (benchmark::State& state, Load&& load)
{
    for (auto _ : state)
    {
        const auto before = threadUse();
        auto process = load();
        runInRealTime (settleSeconds, process);
        const auto start = threadUse();
        runInRealTime (measuredSeconds, process);
        const auto end = threadUse();

        ThreadUse plugin, host;
        int pluginThreads = 0;
        for (const auto& [id, use] : end)
        {
            if (start.count (id) == 0)
                continue;
            auto& sum = before.count (id) == 0 ? plugin : host;
            pluginThreads += before.count (id) == 0 ? 1 : 0;
            sum.wakeUps += use.wakeUps - start.at (id).wakeUps;
            sum.cpuSeconds += use.cpuSeconds - start.at (id).cpuSeconds;
        }
        state.counters["plugin_threads"] = pluginThreads;
        state.counters["plugin_wakeups_per_s"] = (double) plugin.wakeUps / measuredSeconds;
        state.counters["plugin_cpu_percent"] = 100.0 * plugin.cpuSeconds / measuredSeconds;
        state.counters["host_wakeups_per_s"] = (double) host.wakeUps / measuredSeconds;
        state.counters["host_cpu_percent"] = 100.0 * host.cpuSeconds / measuredSeconds;
    }
}

void NoPlugin (benchmark::State& state)
{
    measure (state, [] { return [] {}; });
}

std::shared_ptr<juce::AudioPluginInstance> loadVst3()
{
    // The library sits in Torvo-One.vst3/Contents/x86_64-linux/.
    const auto bundle = juce::File (TORVO_VST3_LIBRARY).getParentDirectory().getParentDirectory().getParentDirectory();
    return loadTorvo (bundle, sampleRate, blockSize, 2);
}

auto processing (std::shared_ptr<juce::AudioPluginInstance> plugin)
{
    auto buffer = std::make_shared<juce::AudioBuffer<float>> (2, blockSize);
    auto midi = std::make_shared<juce::MidiBuffer>();
    return [plugin, buffer, midi]
    {
        buffer->clear();
        buffer->setSample (0, 0, 0.1f);
        plugin->processBlock (*buffer, *midi);
    };
}

void Vst3 (benchmark::State& state)
{
    std::shared_ptr<juce::AudioPluginInstance> plugin;
    measure (state, [&plugin]
    {
        plugin = loadVst3();
        return processing (plugin);
    });
    plugin.reset();
}

// The same after the editor was open for a second in a host with a run loop (JUCE's),
// which takes the plug-in's message loop over while it is open.
void Vst3AfterItsEditorClosed (benchmark::State& state)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        state.SkipWithError ("needs an X display: run it under xvfb-run");
        return;
    }
    logXErrorsInsteadOfExiting();

    std::shared_ptr<juce::AudioPluginInstance> plugin;
    measure (state, [&plugin]
    {
        plugin = loadVst3();
        {
            const std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
            editor->addToDesktop (0);
            editor->setVisible (true);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
        return processing (plugin);
    });
    plugin.reset();
}

// A host's urid:map.
LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri)
{
    auto& ids = *static_cast<std::map<std::string, LV2_URID>*> (handle);
    return ids.emplace (uri, (LV2_URID) ids.size() + 1).first->second;
}

void Lv2 (benchmark::State& state)
{
    auto* world = lilv_world_new();
    auto* path = lilv_new_string (world, TORVO_LV2_SEARCH_PATH);
    lilv_world_set_option (world, LILV_OPTION_LV2_PATH, path);
    lilv_world_load_all (world);
    auto* uri = lilv_new_uri (world, "https://brindleplugins.com/plugins/torvo-one");
    const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);

    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map map { &ids, mapUri };
    int32_t maxBlock = blockSize;
    const LV2_Options_Option options[] {
        { LV2_OPTIONS_INSTANCE, 0, mapUri (&ids, LV2_BUF_SIZE__maxBlockLength), sizeof (maxBlock),
          mapUri (&ids, "http://lv2plug.in/ns/ext/atom#Int"), &maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    const LV2_Feature mapFeature { LV2_URID__map, &map }, optionsFeature { LV2_OPTIONS__options, (void*) options };
    const LV2_Feature* features[] { &mapFeature, &optionsFeature, nullptr };

    const auto ports = lilv_plugin_get_num_ports (plugin);
    std::vector<float> values (ports), minimums (ports), maximums (ports);
    lilv_plugin_get_port_ranges_float (plugin, minimums.data(), maximums.data(), values.data());
    std::vector<std::vector<float>> audio;
    LilvInstance* instance = nullptr;

    measure (state, [&]
    {
        instance = lilv_plugin_instantiate (plugin, sampleRate, features);
        auto* audioPort = lilv_new_uri (world, LILV_URI_AUDIO_PORT);
        for (uint32_t i = 0; i < ports; ++i)
        {
            const auto isAudio = lilv_port_is_a (plugin, lilv_plugin_get_port_by_index (plugin, i), audioPort);
            lilv_instance_connect_port (instance, i, isAudio ? audio.emplace_back (blockSize, 0.1f).data() : &values[i]);
        }
        lilv_node_free (audioPort);
        lilv_instance_activate (instance);
        return [instance] { lilv_instance_run (instance, blockSize); };
    });

    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);
    lilv_node_free (uri);
    lilv_node_free (path);
    lilv_world_free (world);
}
} // namespace

BENCHMARK (NoPlugin)->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK (Vst3)->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK (Vst3AfterItsEditorClosed)->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK (Lv2)->Iterations (1)->Unit (benchmark::kSecond);

int main (int argc, char** argv)
{
    // The VST3 host needs JUCE's message manager; the host's thread here runs the audio.
    const juce::ScopedJuceInitialiser_GUI juce;
    // The host's own timer thread, which its editor windows start, is there before any
    // case, so that it is counted as the host's.
    struct NoTimer final : juce::Timer
    {
        void timerCallback() override {}
    } hostTimer;
    hostTimer.startTimer (1000);
    hostTimer.stopTimer();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
