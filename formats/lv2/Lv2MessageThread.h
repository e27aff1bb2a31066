#pragma once

#include <juce_events/juce_events.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

// JUCE's message thread for the LV2 plug-in and its editor, shared by every instance in
// the process (hold it with a juce::SharedResourcePointer). It costs nothing at rest: until
// the first editor opens it sleeps until work comes through call(), and JUCE's own
// messages wait; from then on it sleeps in JUCE's loop until a message, a timer or an X
// event comes. (JUCE 7's plug-in wrappers look for messages every millisecond, and its
// timer thread, once started, every 100 ms: the editor's timers start it.)
class Lv2MessageThread final : private juce::Thread
{
public:
    // Returns once JUCE runs on the new thread.
    Lv2MessageThread();
    ~Lv2MessageThread() override;

    // Runs `work` on the message thread and returns when it is done; rethrows what it throws.
    void call (const std::function<void()>& work);

    // From now on JUCE's messages are dispatched, as an editor needs. Call it on the message
    // thread.
    void dispatchJuceMessages();

private:
    void run() override;
    void runUntilDispatching();
    void dispatchUntilStopped();

    juce::WaitableEvent running, stopPosted;
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> pending;
    bool dispatching = false, stopping = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lv2MessageThread)
};
