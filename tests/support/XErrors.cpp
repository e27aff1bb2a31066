/*
 * Installs a process-wide Xlib error handler that prints the code and returns.
 */
#include "XErrors.h"

#include <X11/Xlib.h>

#include <cstdio>

void logXErrorsInsteadOfExiting()
{
    XSetErrorHandler ([] (Display*, XErrorEvent* event)
    {
        std::fprintf (stderr, "X error %d ignored\n", (int) event->error_code);
        return 0;
    });
}
