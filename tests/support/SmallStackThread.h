#pragma once

#include <cstddef>
#include <functional>

// Runs work to its end on a new thread with the given stack size, as the worker threads of
// some hosts have. Overflowing that stack ends the test process, which fails the test.
void runWithStackSize (std::size_t stackBytes, const std::function<void()>& work);
