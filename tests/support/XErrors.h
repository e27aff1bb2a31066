#pragma once

// Without a window manager, some of JUCE's window property requests fail (BadAtom), and
// Xlib's default handler would end the process. This logs them instead and goes on.
void logXErrorsInsteadOfExiting();
