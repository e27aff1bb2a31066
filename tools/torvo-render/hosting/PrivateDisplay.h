#pragma once

#include <juce_core/juce_core.h>

// A virtual X display of our own (Xvfb), so that the editor can be drawn without a
// screen and never flashes up on the user's desktop. Sets DISPLAY for this process:
// create it before JUCE's GUI, which connects to DISPLAY when it starts.
class PrivateDisplay final
{
public:
    PrivateDisplay();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PrivateDisplay)
};
