#include "formats/lv2/Lv2MessageThread.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <exception>

Lv2MessageThread::Lv2MessageThread() : juce::Thread ("Torvo-One LV2 messages")
{
    startThread();
    running.wait();
}

Lv2MessageThread::~Lv2MessageThread()
{
    // Stopped from the message thread itself: the loop may end, and JUCE go, as soon as the
    // quit message is posted, while stopDispatchLoop still writes to the message manager.
    juce::MessageManager::callAsync ([] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
    stopThread (-1);
}

void Lv2MessageThread::call (const std::function<void()>& work)
{
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        work();
        return;
    }

    juce::WaitableEvent done;
    std::exception_ptr failure;
    juce::MessageManager::callAsync ([&]
    {
        try
        {
            work();
        }
        catch (...)
        {
            failure = std::current_exception();
        }
        done.signal();
    });
    done.wait();
    if (failure != nullptr)
        std::rethrow_exception (failure);
}

void Lv2MessageThread::run()
{
    // JUCE's message manager, desktop and timer thread are made here, on this thread, and
    // go with it.
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    running.signal();
    // Blocks in poll() between messages.
    juce::MessageManager::getInstance()->runDispatchLoop();
}
