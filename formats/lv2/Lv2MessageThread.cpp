#include "formats/lv2/Lv2MessageThread.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <exception>

namespace juce
{
// One step of JUCE's Linux message loop: sleeps in poll() until an event comes, then
// dispatches it. JUCE 8 keeps it in its detail namespace.
#if JUCE_MAJOR_VERSION < 8
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
#else
namespace detail
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}
using detail::dispatchNextMessageOnSystemQueue;
#endif
} // namespace juce

Lv2MessageThread::Lv2MessageThread() : juce::Thread ("Torvo-One LV2 messages")
{
    startThread();
    running.wait();
}

Lv2MessageThread::~Lv2MessageThread()
{
    std::unique_lock<std::mutex> guard (lock);
    if (dispatching)
    {
        guard.unlock();
        // Set by a message, on the thread itself; JUCE goes only once this thread is done
        // posting it.
        juce::MessageManager::callAsync ([this]
        {
            const std::lock_guard<std::mutex> stopGuard (lock);
            stopping = true;
        });
        stopPosted.signal();
    }
    else
    {
        stopping = true;
        guard.unlock();
        wake.notify_one();
    }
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
    auto job = [&]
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
    };

    {
        std::unique_lock<std::mutex> guard (lock);
        if (dispatching)
        {
            guard.unlock();
            juce::MessageManager::callAsync (job);
        }
        else
        {
            pending.push_back (job);
            guard.unlock();
            wake.notify_one();
        }
    }
    done.wait();
    if (failure != nullptr)
        std::rethrow_exception (failure);
}

void Lv2MessageThread::dispatchJuceMessages()
{
    const std::lock_guard<std::mutex> guard (lock);
    dispatching = true;
}

void Lv2MessageThread::run()
{
    // JUCE's message manager, desktop and timer thread are made here, on this thread, and
    // go with it.
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    running.signal();
    runUntilDispatching();
    dispatchUntilStopped();
}

void Lv2MessageThread::runUntilDispatching()
{
    for (;;)
    {
        std::unique_lock<std::mutex> guard (lock);
        wake.wait (guard, [this] { return stopping || dispatching || ! pending.empty(); });
        // Work queued before the switch to JUCE's loop is done first.
        if (pending.empty())
            return;
        auto job = std::move (pending.front());
        pending.pop_front();
        guard.unlock();
        job();
    }
}

void Lv2MessageThread::dispatchUntilStopped()
{
    const auto stopped = [this]
    {
        const std::lock_guard<std::mutex> guard (lock);
        return stopping;
    };
    while (! stopped())
        juce::dispatchNextMessageOnSystemQueue (false);
    if (dispatching)
        stopPosted.wait();
}
