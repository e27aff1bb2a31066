#include "rendering/Interruption.h"

#include "files/OutputFiles.h"

#include <csignal>
#include <cstring>
#include <iostream>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace
{
int signalPipe[2] { -1, -1 };
std::mutex lastWordsLock;
std::function<void (int)> lastWords;

// A signal handler may do next to nothing: it hands the signal to the watcher thread.
void onSignal (int signal)
{
    const auto byte = (unsigned char) signal;
    [[maybe_unused]] const auto written = ::write (signalPipe[1], &byte, 1);
}

void watchForSignals()
{
    unsigned char signal = 0;
    while (::read (signalPipe[0], &signal, 1) != 1)
        ;

    const auto* name = signal == SIGINT   ? "\ntorvo-render: interrupted (SIGINT)\n"
                       : signal == SIGHUP ? "\ntorvo-render: hung up (SIGHUP)\n"
                                          : "\ntorvo-render: terminated (SIGTERM)\n";
    [[maybe_unused]] const auto written = ::write (STDERR_FILENO, name, std::strlen (name));

    {
        // A closed pipe downstream (a stopped `| tee`) must not change the exit code.
        std::signal (SIGPIPE, SIG_IGN);
        const std::lock_guard<std::mutex> guard (lastWordsLock);
        if (lastWords)
        {
            try
            {
                lastWords (128 + signal);
            }
            catch (const std::exception& e)
            {
                std::cerr << "torvo-render: " << e.what() << std::endl;
            }
        }
    }

    removePendingOutputs();
    // Nothing else is cleaned up: the other threads may hold any lock at this point.
    std::cout.flush();
    ::_exit (128 + signal);
}
} // namespace

WhenStopped::WhenStopped (std::function<void (int)> words)
{
    const std::lock_guard<std::mutex> guard (lastWordsLock);
    lastWords = std::move (words);
}

WhenStopped::~WhenStopped()
{
    const std::lock_guard<std::mutex> guard (lastWordsLock);
    lastWords = nullptr;
}

void stopCleanlyOnSignals()
{
    if (::pipe (signalPipe) != 0)
        return;

    std::thread (watchForSignals).detach();

    // A handler rather than a blocked mask: child processes (espeak-ng, Xvfb) get the
    // default actions back when they start.
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // A closed terminal or a dropped ssh session ends the run as a kill does.
    for (const auto signal : { SIGINT, SIGTERM, SIGHUP })
        sigaction (signal, &action, nullptr);
}
