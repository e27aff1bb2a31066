/*
 * Looks on PATH for the external programs a run will need and refuses the run if one is missing.
 * Each need is a pair of a condition and a program, and the missing ones are gathered first so
 * that one error names them all.
 */
#include "HelperPrograms.h"

#include "ToolError.h"

#include <cstdlib>
#include <unistd.h>
#include <utility>

namespace
{
struct HelperProgram
{
    const char* program;
    const char* debianPackage;
};

constexpr HelperProgram speech { "espeak-ng", "espeak-ng" };
constexpr HelperProgram display { "Xvfb", "xvfb" };

// As execvp, which starts both, searches: each folder of PATH in turn.
bool isOnPath (const char* program)
{
    const auto* path = std::getenv ("PATH");
    for (const auto& dir : juce::StringArray::fromTokens (path != nullptr ? path : "", ":", {}))
        if (dir.isNotEmpty() && access ((dir + "/" + program).toRawUTF8(), X_OK) == 0)
            return true;
    return false;
}
} // namespace

void checkHelperProgramsInstalled (const Options& options)
{
    juce::StringArray programs, packages;
    for (const auto& [needed, helper] : { std::pair { options.demo, speech },
                                          std::pair { options.editorPicture != juce::File(), display } })
        if (needed && ! isOnPath (helper.program))
        {
            programs.add (helper.program);
            packages.add (helper.debianPackage);
        }

    if (packages.isEmpty())
        return;
    const auto one = packages.size() == 1;
    // With both missing in a demo this reads "the demo needs espeak-ng and Xvfb, which are not
    // installed: install the Debian packages espeak-ng and xvfb (sudo apt-get install espeak-ng
    // xvfb)". Without the demo only Xvfb can be missing, hence "--editor-picture".
    throw ToolError (ExitCode::failed, ((options.demo ? "the demo" : "--editor-picture") + juce::String (" needs ")
                                        + programs.joinIntoString (" and ") + (one ? ", which is" : ", which are")
                                        + " not installed: install the Debian package" + (one ? " " : "s ")
                                        + packages.joinIntoString (" and ") + " (sudo apt-get install "
                                        + packages.joinIntoString (" ") + ")").toStdString());
}
