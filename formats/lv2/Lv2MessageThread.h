#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// JUCE's message thread for the LV2 plug-in and its editor, shared by every instance in
// the process (hold it with a juce::SharedResourcePointer). Unlike the message thread of
// JUCE 7's plug-in wrappers, which looks for messages every millisecond, it sleeps until
// a message, a timer or an X event comes.
class Lv2MessageThread final : private juce::Thread
{
public:
    // Returns once JUCE runs on the new thread.
    Lv2MessageThread();
    ~Lv2MessageThread() override;

    // Runs `work` on the message thread and returns when it is done; rethrows what it throws.
    void call (const std::function<void()>& work);

private:
    void run() override;

    juce::WaitableEvent running;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lv2MessageThread)
};
