#pragma once

#include "Options.h"
#include "Renderer.h"

// Everything one run does with a file: open it, load and set up the plug-in, render
// through it (with its editor open if a picture is wanted), then write the outputs.
// Needs JUCE's GUI running. Throws ToolError; outputs already written stay whole.
RenderedLoudness runRenderSession (const Options&);
