#pragma once

#include <memory>

// JUCE's VST3 wrapper services the message loop on a thread of its own while no host
// drives it ("JUCE Plugin Message Thread"), and that thread polls: it sleeps a
// millisecond whenever nothing is pending, about 900 wake-ups a second for as long as an
// instance is loaded. While a QuietMessageLoop exists, that thread blocks instead, inside
// one of its own fd callbacks, until a message, a timer or an X event is due.
//
// Nothing else changes: the thread is JUCE's, it stays the message thread, and when a
// host with a run loop takes the loop over (an editor opened there), JUCE stops it as
// before; once JUCE starts it again, it is made quiet again within half a second.
// One loop serves all instances: hold a std::shared_ptr from acquire() per instance.
class QuietMessageLoop final
{
public:
    static std::shared_ptr<QuietMessageLoop> acquire();
    ~QuietMessageLoop();

    QuietMessageLoop (const QuietMessageLoop&) = delete;
    QuietMessageLoop& operator= (const QuietMessageLoop&) = delete;

private:
    QuietMessageLoop();

    struct Impl;
    std::unique_ptr<Impl> impl;
};
