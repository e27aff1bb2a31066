#pragma once

#include <functional>
#include <vector>

// JUCE's VST3 host wants a plug-in loaded, prepared, asked for its state and deleted
// on the message thread; its audio runs on other threads, as in a DAW.

// Runs `work` on the message thread and waits for it; rethrows what it throws. The
// message thread must be in runBesideMessageLoop (or be the caller).
void onMessageThread (const std::function<void()>& work);

// Runs each task on a thread of its own while this (the message) thread runs the
// message loop; returns when all are done, and what they left for between turns too.
// Never call it, nor anything else that runs the loop, inside one of the loop's turns.
void runBesideMessageLoop (const std::vector<std::function<void()>>& tasks);

// Called from another thread, runs `work` on the message thread between two turns of the
// loop that runBesideMessageLoop runs, never inside one, and does not wait for it; called
// on the message thread, runs it at once.
// Why: in one turn, JUCE 7's Linux event loop calls every file-descriptor callback that
// was ready when the turn began, even one unregistered since. Its VST3 host registers the
// plug-in's descriptors (its X connection, while an editor is open) with callbacks that
// point at the host's run loop of that plug-in. Unloading the plug-in inside a turn frees
// that run loop, and a callback later in the same turn reads freed memory.
void betweenLoopTurns (std::function<void()> work);
