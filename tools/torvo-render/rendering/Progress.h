#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

// A progress bar on stderr for renders that take longer than a second. Silent when
// stderr is not a terminal, so logs and pipes get no carriage-return clutter. Any
// thread may call it.
class ProgressBar final
{
public:
    ProgressBar();
    ~ProgressBar();

    // Called from the render thread, as often as every block.
    void update (double fractionDone);
    // A line on stderr (a warning, a failed file), below the bar if one is showing.
    void say (const juce::String& line);
    // Shows the full bar, if one is showing, and ends its line.
    void finish();

private:
    void draw (double fractionDone);

    std::mutex lock;
    const bool enabled;
    const double startMs;
    double lastDrawMs = 0.0;
    bool drawn = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressBar)
};
