#pragma once

#include "rendering/FileRender.h"

// Everything one run does with one file: render it through the plug-in (with its
// editor open if a picture is wanted), then write the outputs asked for besides.
// Needs JUCE's GUI running. Throws ToolError; outputs already written stay whole.
FileResult runRenderSession (const Options&);
