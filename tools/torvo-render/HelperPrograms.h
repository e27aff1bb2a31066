#pragma once

#include "Options.h"

// The plug-in needs no other program, but the demo speaks its test file with espeak-ng and
// the editor picture is drawn on Xvfb. The Debian package only recommends them, so a run
// that needs one checks for it first and, when it is missing, throws ToolError naming the
// Debian package to install, before anything is read or written.
void checkHelperProgramsInstalled (const Options&);
