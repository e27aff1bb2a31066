// CPU cost of the open editor: its timer and its painting both run on the message
// thread, so that thread's CPU time over a stretch with the window open is the cost.
// Needs an X display (run under xvfb-run). Prints the share of one core.
#include "processor/TorvoAudioProcessor.h"
#include "support/SpeechLikeSignal.h"
#include "support/XErrors.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <ctime>
#include <iostream>
#include <thread>

namespace
{
double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
}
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

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);

    const auto cpuBefore = threadCpuSeconds();
    const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
    juce::MessageManager::getInstance()->runDispatchLoopUntil ((int) (seconds * 1000.0));
    const auto cpu = threadCpuSeconds() - cpuBefore;
    const auto wall = (juce::Time::getMillisecondCounterHiRes() - wallBefore) / 1000.0;

    editor.reset();
    running = false;
    audio.join();

    std::cout << "editor open for " << wall << " s: message thread used " << cpu << " s of CPU, "
              << 100.0 * cpu / wall << " % of one core\n";
    return 0;
}
