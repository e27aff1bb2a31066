#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "editor/XResources.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

std::string xResourcesOf (const char* displayName)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // JUCE 7 reads Xft.dpi for applications only and has no call that gives the resources,
    // so they are read through its window system's Xlib, which it binds when it starts.
    if (! juce::XWindowSystem::getInstance()->isX11Available())
        return {};

    auto* x = juce::X11Symbols::getInstance();

    const auto close = [x] (::Display* d) { x->xCloseDisplay (d); };
    const std::unique_ptr<::Display, decltype (close)> display (x->xOpenDisplay (displayName), close);
    if (display == nullptr)
        return {};

    const auto property = x->xInternAtom (display.get(), "RESOURCE_MANAGER", True);
    if (property == None)
        return {};

    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    // Up to 1 MB, in 32-bit units: far more than any desktop's resources.
    const auto status = x->xGetWindowProperty (display.get(), x->xRootWindow (display.get(), 0), property, 0, 256 * 1024, False,
                                               XA_STRING, &type, &format, &items, &remaining, &data);
    std::string text;
    if (status == Success && type == XA_STRING && format == 8 && data != nullptr)
        text.assign (reinterpret_cast<const char*> (data), items);
    if (data != nullptr)
        x->xFree (data);
    return text;
}
