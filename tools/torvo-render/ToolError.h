#pragma once

#include <stdexcept>
#include <string>

// Exit codes, one per kind of problem, so that scripts can tell them apart.
enum class ExitCode
{
    ok = 0,
    failed = 1,
    badArguments = 2,
    badInput = 3,
    noBundle = 4,
    cannotWrite = 5
};

// A problem that ends the run: main prints the message as one line on stderr.
class ToolError final : public std::runtime_error
{
public:
    ToolError (ExitCode c, const std::string& message) : std::runtime_error (message), code (c) {}

    const ExitCode code;
};
