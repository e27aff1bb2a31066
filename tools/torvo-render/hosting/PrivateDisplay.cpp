#include "hosting/PrivateDisplay.h"

#include "ToolError.h"

#include <X11/Xlib.h>

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace
{
constexpr int startTimeoutMs = 10000;

[[noreturn]] void noDisplay (const juce::String& why)
{
    throw ToolError (ExitCode::failed, ("the editor picture needs Xvfb (Debian package xvfb): " + why).toStdString());
}

// Two JUCE copies (ours and the plug-in's) share one Xlib, and neither installs an
// error handler in a program that is not a JUCE application; Xlib's default handler
// would end the process on a harmless error such as a property change on a window
// that no window manager looks after.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

// Reads the display number that Xvfb writes once it is ready for clients.
juce::String readDisplayNumber (int fd)
{
    juce::String number;
    char c = 0;
    pollfd wait { fd, POLLIN, 0 };

    while (poll (&wait, 1, startTimeoutMs) == 1 && read (fd, &c, 1) == 1 && c != '\n')
        number << c;
    return number;
}
} // namespace

PrivateDisplay::PrivateDisplay()
{
    int pipeFds[2];
    if (pipe (pipeFds) != 0)
        noDisplay ("no pipe");

    const auto fdText = std::to_string (pipeFds[1]);
    const auto pid = fork();
    if (pid == 0)
    {
        // Xvfb ends with us, whichever way we end.
        prctl (PR_SET_PDEATHSIG, SIGTERM);
        close (pipeFds[0]);
        if (const auto devNull = open ("/dev/null", O_WRONLY); devNull >= 0)
        {
            dup2 (devNull, STDOUT_FILENO);
            dup2 (devNull, STDERR_FILENO);
        }
        execlp ("Xvfb", "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", "1024x768x24",
                "-nolisten", "tcp", (char*) nullptr);
        _exit (127);
    }

    close (pipeFds[1]);
    const auto number = pid > 0 ? readDisplayNumber (pipeFds[0]) : juce::String();
    close (pipeFds[0]);

    if (! number.containsOnly ("0123456789") || number.isEmpty())
        noDisplay (pid > 0 ? "it did not start" : "cannot start a process");

    setenv ("DISPLAY", (":" + number).toRawUTF8(), 1);
    XInitThreads();
    XSetErrorHandler (ignoreXError);
}
