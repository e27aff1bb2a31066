// The artwork tool draws the very images the plug-in embeds: the 1x images as they have
// been since they were made, and the 2x images beside them.
#include "ToolRun.h"

#include <gtest/gtest.h>

TEST (ArtworkTool, DrawsTheEmbeddedImagesByteForByte)
{
    const juce::TemporaryFile folder;
    const auto drawn = folder.getFile();
    const juce::ScopeGuard removeDrawn { [&drawn] { drawn.deleteRecursively(); } };
    const auto run = runProgram ({ TORVO_DRAW_ARTWORK_TOOL, drawn.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.err;

    const juce::File resources (TORVO_RESOURCES_DIR);
    for (const auto* name : { "knob_low_threshold.png", "knob_low_gain.png", "knob_comp_threshold.png",
                              "fader_knob.png", "toggle_strip.png" })
        for (const auto* scale : { "", "2x/" })
        {
            const auto path = juce::String (scale) + name;
            juce::MemoryBlock made, kept;
            ASSERT_TRUE (drawn.getChildFile (path).loadFileAsData (made)) << path;
            ASSERT_TRUE (resources.getChildFile (path).loadFileAsData (kept)) << path;
            EXPECT_TRUE (made == kept) << path << " differs from what the tool draws";
        }
}
