#pragma once

#include <functional>
#include <vector>

// JUCE's VST3 host wants a plug-in loaded, prepared, asked for its state and deleted
// on the message thread; its audio runs on other threads, as in a DAW.

// Runs `work` on the message thread and waits for it; rethrows what it throws. The
// message thread must be in runBesideMessageLoop (or be the caller).
void onMessageThread (const std::function<void()>& work);

// Runs each task on a thread of its own while this (the message) thread runs the
// message loop; returns when all are done.
void runBesideMessageLoop (const std::vector<std::function<void()>>& tasks);
