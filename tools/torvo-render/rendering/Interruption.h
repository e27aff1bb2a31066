#pragma once

#include <functional>

// From here on, SIGINT (Ctrl-C) and SIGTERM end the run as a shell expects, with exit
// code 130 or 143, after removing the outputs this run had not finished.
void stopCleanlyOnSignals();

// While it lives, what a stopped run still has to say, such as the report of the files it
// finished: run with the exit code on the thread that watches for signals, before the
// unfinished outputs go and the run exits, while the run's other threads go on.
class WhenStopped final
{
public:
    explicit WhenStopped (std::function<void (int exitCode)>);
    ~WhenStopped();

    WhenStopped (const WhenStopped&) = delete;
    WhenStopped& operator= (const WhenStopped&) = delete;
};
