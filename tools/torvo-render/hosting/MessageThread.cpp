#include "hosting/MessageThread.h"

#include "hosting/EditorOnScreen.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

namespace
{
constexpr int pollMs = 20;

std::mutex pendingLock;
std::vector<std::function<void()>> pendingBetweenTurns;

void runPendingBetweenTurns()
{
    std::vector<std::function<void()>> due;
    {
        const std::lock_guard<std::mutex> guard (pendingLock);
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
    std::atomic<size_t> running { tasks.size() };
    std::vector<std::thread> threads;
    for (const auto& task : tasks)
        threads.emplace_back ([&task, &running] { task(); --running; });

    while (running > 0)
    {
        runMessageLoopFor (pollMs);
        runPendingBetweenTurns();
    }
    for (auto& thread : threads)
        thread.join();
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
