/*
 * Draws a bar that rewrites its own line on stderr and keeps it apart from other messages. `drawn`
 * tells whether an unfinished bar is on the current line; say, finish and the destructor end that
 * line. One mutex guards this state while updates and messages come from different threads.
 */
#include "rendering/Progress.h"

#include <cstdio>
#include <unistd.h>

namespace
{
constexpr double showAfterMs = 1000.0;
constexpr double redrawEveryMs = 100.0;
constexpr int barWidth = 40;

juce::String bar (double fractionDone)
{
    const auto fraction = juce::jlimit (0.0, 1.0, fractionDone);
    // Half done gives 20 of the 40 cells and 50%; rounding down keeps 100% for a render that is
    // complete.
    const auto filled = (int) (fraction * barWidth);
    return "[" + juce::String::repeatedString ("#", filled) + juce::String::repeatedString ("-", barWidth - filled) + "] "
         + juce::String ((int) (fraction * 100.0)).paddedLeft (' ', 3) + "%";
}
} // namespace

ProgressBar::ProgressBar()
    : enabled (isatty (STDERR_FILENO) == 1),
      startMs (juce::Time::getMillisecondCounterHiRes())
{
}

ProgressBar::~ProgressBar()
{
    // A render that failed half-way leaves its bar as it was; the error goes below it.
    if (drawn)
        std::fputs ("\n", stderr);
}

void ProgressBar::update (double fractionDone)
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto now = juce::Time::getMillisecondCounterHiRes();
    if (! enabled || now - startMs < showAfterMs || now - lastDrawMs < redrawEveryMs)
        return;

    lastDrawMs = now;
    draw (fractionDone);
}

void ProgressBar::say (const juce::String& line)
{
    const std::lock_guard<std::mutex> guard (lock);
    if (drawn)
        std::fputs ("\n", stderr);
    drawn = false;
    std::fprintf (stderr, "torvo-render: %s\n", line.toRawUTF8());
    std::fflush (stderr);
}

void ProgressBar::finish()
{
    const std::lock_guard<std::mutex> guard (lock);
    if (! drawn)
        return;

    draw (1.0);
    std::fputs ("\n", stderr);
    drawn = false;
}

// The caller holds the lock; std::mutex is not recursive, so it must not be taken again here.
void ProgressBar::draw (double fractionDone)
{
    std::fprintf (stderr, "\rRendering %s", bar (fractionDone).toRawUTF8());
    std::fflush (stderr);
    drawn = true;
}
