#pragma once

#include <functional>

// From here on, SIGINT (Ctrl-C) and SIGTERM end the run as a shell expects, with exit
// code 130 or 143, after removing the outputs this run had not finished.
void stopCleanlyOnSignals();

// What a stopped run still has to say, such as the report of the files it finished: run
// with the exit code on the thread that watches for signals, just before the exit, while
// the run's other threads go on. Empty: nothing.
void whenStopped (std::function<void (int exitCode)>);
