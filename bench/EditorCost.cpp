// CPU cost of the open editor while audio runs. Its timer and its painting run on the
// message thread, and the X server copies every painted pixel to the screen, so both
// are measured over a stretch with the window open, as shares of one core: once at
// scale 1 and once with the editor scaled 2x as a HiDPI host shows it, after the same
// stretch with no editor open; and, at each scale, what the graph's own drawing costs a
// paint. The message loop waits for events as a host's does.
// Needs an X display whose screen holds the 1600 x 1200 window of the scaled editor:
//   xvfb-run -a -s "-screen 0 1600x1200x24" torvo_editor_cost 30
#include "editor/TorvoAudioProcessorEditor.h"
#include "processor/TorvoAudioProcessor.h"
#include "support/RepaintRecorder.h"
#include "support/SpeechLikeSignal.h"
#include "support/XErrors.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace juce
{
// JUCE's own step of its message loop: waits for the next event and dispatches it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
// Unlike runDispatchLoopUntil, which polls every millisecond, this sleeps until an event
// arrives; the editor's timer brings one every 33 ms, the idle stretch's own timer too.
void runMessageLoop (double seconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
}

std::vector<std::string> commandLine (const std::filesystem::path& processDir)
{
    std::ifstream file (processDir / "cmdline", std::ios::binary);
    std::vector<std::string> arguments;
    for (std::string argument; std::getline (file, argument, '\0');)
        arguments.push_back (argument);
    return arguments;
}

// The Xvfb process that serves our DISPLAY (":99" or ":99.0"), or 0 if there is none.
int findXServer()
{
    const auto* display = std::getenv ("DISPLAY");
    if (display == nullptr)
        return 0;

    auto displayName = std::string (display);
    displayName = displayName.substr (0, displayName.find ('.', displayName.find (':')));

    for (const auto& entry : std::filesystem::directory_iterator ("/proc"))
    {
        const auto name = entry.path().filename().string();
        if (name.find_first_not_of ("0123456789") != std::string::npos)
            continue;

        const auto arguments = commandLine (entry.path());
        if (arguments.empty() || std::filesystem::path (arguments[0]).filename() != "Xvfb")
            continue;

        for (const auto& argument : arguments)
            if (argument == displayName)
                return std::stoi (name);
    }

    return 0;
}

// User and system time of a process, from /proc/<pid>/stat (fields 14 and 15).
double processCpuSeconds (int pid)
{
    std::ifstream file ("/proc/" + std::to_string (pid) + "/stat");
    std::string stat;
    std::getline (file, stat);

    // The command name in parentheses may hold spaces: count fields after its end.
    std::istringstream fields (stat.substr (stat.rfind (')') + 2));
    std::string field;
    long long userTicks = 0, systemTicks = 0;
    for (int index = 3; fields >> field && index <= 15; ++index)
    {
        if (index == 14)
            userTicks = std::stoll (field);
        else if (index == 15)
            systemTicks = std::stoll (field);
    }

    return (double) (userTicks + systemTicks) / (double) sysconf (_SC_CLK_TCK);
}

void measure (const char* what, double seconds, int xServer)
{
    const auto cpuBefore = threadCpuSeconds();
    const auto serverBefore = xServer != 0 ? processCpuSeconds (xServer) : 0.0;
    const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
    runMessageLoop (seconds);
    const auto cpu = threadCpuSeconds() - cpuBefore;
    const auto server = xServer != 0 ? processCpuSeconds (xServer) - serverBefore : 0.0;
    const auto wall = (juce::Time::getMillisecondCounterHiRes() - wallBefore) / 1000.0;

    std::cout << what << " for " << wall << " s: message thread " << 100.0 * cpu / wall << " % of one core";
    if (xServer != 0)
        std::cout << ", X server " << 100.0 * server / wall << " % of one core";
    else
        std::cout << ", X server not measured (no Xvfb serves this display)";
    std::cout << std::endl;
}

// What the graph's own drawing costs, apart from the window's share: each time an entry
// arrives (two timer ticks), the editor paints the part of the graph's area it asks to
// have repainted, with the history it holds then, into an image of device pixels as the
// window's repaint does.
void measureGraphPaint (TorvoAudioProcessorEditor& editor, float scale)
{
    constexpr int entriesPerSecond = 15, paints = 120;
    const juce::Rectangle<int> graph (54, 318, 692, 244);
    juce::Image image (juce::Image::ARGB, juce::roundToInt (800.0f * scale), juce::roundToInt (600.0f * scale), true);
    auto* recorder = new RepaintRecorder (editor);
    editor.setCachedComponentImage (recorder);

    std::vector<double> cpu;
    for (int i = 0; i < paints; ++i)
    {
        recorder->areas.clear();
        editor.timerCallback();
        editor.timerCallback();
        juce::RectangleList<int> areas;
        for (const auto& asked : recorder->areas)
            if (asked.intersects (graph))
                areas.add ((asked.getIntersection (graph).toFloat() * scale).getSmallestIntegerContainer());

        const auto cpuBefore = threadCpuSeconds();
        juce::LowLevelGraphicsSoftwareRenderer context (image, {}, areas);
        context.addTransform (juce::AffineTransform::scale (scale));
        juce::Graphics g (context);
        editor.paint (g);
        cpu.push_back (threadCpuSeconds() - cpuBefore);

        // The next entry comes with other levels.
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    editor.setCachedComponentImage (nullptr);

    // The median, which a paint that the machine held up in the middle does not move.
    std::nth_element (cpu.begin(), cpu.begin() + paints / 2, cpu.end());
    const auto perPaint = cpu[paints / 2];

    std::cout << "  the graph's own drawing, offscreen: " << perPaint * 1000.0 << " ms a paint (the median of " << paints
              << "); at " << entriesPerSecond << " paints a second that alone is " << 100.0 * perPaint * entriesPerSecond
              << " % of one core" << std::endl;
}

void measureEditor (TorvoAudioProcessor& processor, float scale, double seconds, int xServer)
{
    std::unique_ptr<TorvoAudioProcessorEditor> editor (static_cast<TorvoAudioProcessorEditor*> (processor.createEditor()));
    editor->setScaleFactor (scale);

    // Inside a window of its own, as a host's wrapper holds it: JUCE scales the repaint
    // areas of a scaled component that is itself the window twice, and misses them.
    juce::Component window;
    window.addAndMakeVisible (*editor);
    window.setBounds (editor->getBoundsInParent());
    window.addToDesktop (0);
    window.setVisible (true);
    runMessageLoop (1.0);

    measure (scale == 1.0f ? "editor open at scale 1" : "editor open at scale 2", seconds, xServer);
    measureGraphPaint (*editor, scale);

    window.removeChildComponent (editor.get());
    editor.reset();
    runMessageLoop (0.2);
}

struct Ticker final : juce::Timer
{
    void timerCallback() override {}
};
}

int main (int argc, char** argv)
{
    const auto seconds = argc > 1 ? std::atof (argv[1]) : 30.0;
    const juce::ScopedJuceInitialiser_GUI juce;
    logXErrorsInsteadOfExiting();

    TorvoAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    // Audio in real time on its own thread, so the meters and the graph move.
    std::atomic<bool> running { true };
    std::thread audio ([&]
    {
        auto speech = speechLikeSignal (2, 48000.0, 20.0);
        juce::MidiBuffer midi;
        for (int position = 0; running; position = (position + 512) % (speech.getNumSamples() - 512))
        {
            juce::AudioBuffer<float> block (2, 512);
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, speech, c, position, 512);
            processor.processBlock (block, midi);
            std::this_thread::sleep_for (std::chrono::microseconds (10667));
        }
    });

    const auto xServer = findXServer();
    const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (false);
    if (screen.getWidth() < 1600 || screen.getHeight() < 1200)
        std::cout << "note: the screen is " << screen.getWidth() << " x " << screen.getHeight()
                  << "; the scaled window does not fit, and its hidden part costs the X server nothing\n";

    {
        // What the loop costs with no editor: woken as often as the editor's timer would.
        Ticker ticker;
        ticker.startTimer (33);
        measure ("no editor open", seconds, xServer);
    }

    for (const auto scale : { 1.0f, 2.0f })
        measureEditor (processor, scale, seconds, xServer);

    running = false;
    audio.join();
    return 0;
}
