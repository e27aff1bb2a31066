/*
 * Runs a program as a child process and returns its exit code and what it printed. runWith does
 * the work for the three public functions, which differ in the command they build or in what they
 * do between the start and the wait. The output goes to temporary files and not to pipes, so a
 * child that prints a lot cannot stall on a full pipe.
 */
#include "ToolRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <csignal>
#include <sys/wait.h>

#include <vector>

extern char** environ;

namespace
{
ToolRun runWith (const juce::StringArray& command, const std::function<void (pid_t)>& whileRunning)
{
    const juce::TemporaryFile outFile, errFile;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, outFile.getFile().getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, errFile.getFile().getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<std::string> storage;
    for (const auto& arg : command)
        storage.push_back (arg.toStdString());
    // The pointers lead into storage, which must not grow from here on, since that could move the
    // strings.
    std::vector<char*> argv;
    for (auto& arg : storage)
        argv.push_back (arg.data());
    argv.push_back (nullptr);

    ToolRun run;
    pid_t pid = 0;
    if (posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
    {
        whileRunning (pid);
        int status = 0;
        waitpid (pid, &status, 0);
        // A child ended by a signal gives -1, the same as one that could not be started.
        run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    }
    posix_spawn_file_actions_destroy (&actions);

    run.out = outFile.getFile().loadFileAsString();
    run.err = errFile.getFile().loadFileAsString();
    return run;
}
} // namespace

ToolRun runProgram (const juce::StringArray& command)
{
    return runWith (command, [] (pid_t) {});
}

ToolRun runAndSignal (const juce::StringArray& command, int signal, const std::function<bool()>& ready)
{
    return runWith (command, [&] (pid_t pid)
    {
        // Looks whether it has ended without collecting its exit status.
        const auto stillRunning = [pid]
        {
            // WNOWAIT leaves the status for the waitpid in runWith, which also keeps the pid from
            // being reused before the kill. A si_pid still at 0 means that the child has not
            // ended.
            siginfo_t info {};
            return waitid (P_PID, (id_t) pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
        };
        while (! ready() && stillRunning())
            juce::Thread::sleep (10);
        kill (pid, signal);
    });
}

ToolRun runOnTerminal (const juce::StringArray& command)
{
    juce::StringArray quoted;
    // script takes the command as one shell line, so each argument is quoted: it's becomes
    // 'it'\''s'.
    for (const auto& arg : command)
        quoted.add ("'" + arg.replace ("'", "'\\''") + "'");

    // util-linux's script gives the program a pseudo-terminal and passes on its exit code.
    return runProgram ({ "script", "--quiet", "--return", "--command", quoted.joinIntoString (" "), "/dev/null" });
}
