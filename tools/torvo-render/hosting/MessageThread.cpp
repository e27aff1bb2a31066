/*
 * Lets worker threads hand work to the message thread while that thread keeps JUCE's loop turning.
 * onMessageThread runs work inside a turn and blocks for its outcome, while betweenLoopTurns
 * queues work that runBesideMessageLoop drains after each short run of the loop. The queue is
 * shared under pendingLock.
 */
#include "hosting/MessageThread.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace
{
constexpr int pollMs = 20;

// JUCE 7's Linux loop keeps the callbacks due in a turn in one list: a loop run inside
// one of its turns refills that list, and the outer turn goes on to call freed callbacks.
bool loopIsRunning = false;

std::mutex pendingLock;
std::vector<std::function<void()>> pendingBetweenTurns;

void runPendingBetweenTurns()
{
    std::vector<std::function<void()>> due;
    {
        const std::lock_guard<std::mutex> guard (pendingLock);
        // Taking the whole list under the lock and running it after release lets the work itself
        // queue more without a deadlock.
        due.swap (pendingBetweenTurns);
    }
    for (auto& work : due)
        work();
}
} // namespace

void onMessageThread (const std::function<void()>& work)
{
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        work();
        return;
    }

    std::promise<void> done;
    // Capturing by reference is sound because this call blocks on the future until the lambda has
    // set it.
    juce::MessageManager::callAsync ([&]
    {
        try
        {
            work();
            done.set_value();
        }
        catch (...)
        {
            done.set_exception (std::current_exception());
        }
    });
    done.get_future().get();
}

void runBesideMessageLoop (const std::vector<std::function<void()>>& tasks)
{
    if (loopIsRunning)
        throw std::logic_error ("the message loop must not run inside one of its own turns");
    const juce::ScopedValueSetter<bool> running (loopIsRunning, true);

    std::atomic<size_t> unfinished { tasks.size() };
    std::vector<std::thread> threads;
    for (const auto& task : tasks)
        threads.emplace_back ([&task, &unfinished] { task(); --unfinished; });

    while (unfinished > 0)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (pollMs);
        runPendingBetweenTurns();
    }
    for (auto& thread : threads)
        thread.join();
    // A task may queue work just before it ends, after the last drain in the loop above; this
    // picks it up.
    runPendingBetweenTurns();
}

void betweenLoopTurns (std::function<void()> work)
{
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        work();
        return;
    }

    const std::lock_guard<std::mutex> guard (pendingLock);
    pendingBetweenTurns.push_back (std::move (work));
}
