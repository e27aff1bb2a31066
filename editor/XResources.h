#pragma once

#include <string>

// The text of an X display's resource database (the RESOURCE_MANAGER property of its first
// screen's root window, where desktops put Xft.dpi); empty when there is none or no display.
// A null name is the display of $DISPLAY. Through JUCE's own loading of Xlib, so the plug-in
// links no X library and loads on machines without one. On the message thread.
std::string xResourcesOf (const char* displayName);
