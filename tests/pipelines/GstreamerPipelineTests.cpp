// examples/gstreamer/level-file.sh: GStreamer's elements for Torvo-One's LV2, under the
// names the example gives, render a file as the renderer does once enabled is set.
#include "pipelines/PipelineSupport.h"

namespace
{
// Adds a private plugin registry to the LV2 path that PipelineTest already sets. Members are
// initialised in the order they are declared, so the path string has to stand before the
// environment that reads its characters.
struct GstreamerPipelineTest : PipelineTest
{
    // A registry of the test's own, so that GStreamer scans this build's bundle rather
    // than trusting what an earlier scan cached.
    const std::string registry = dir.getChildFile ("registry.bin").getFullPathName().toStdString();
    const ScopedEnvironment registryEnvironment { { "GST_REGISTRY", registry.c_str() } };
};
} // namespace

TEST_F (GstreamerPipelineTest, ElementsRenderAsTheRendererOnceEnabled)
{
    if (! installed ("gst-launch-1.0"))
        GTEST_SKIP() << "GStreamer's tools are not installed (Debian package gstreamer1.0-tools)";

    const auto inspected = runProgram ({ "gst-inspect-1.0", "lv2" });
    ASSERT_EQ (inspected.exitCode, 0) << "GStreamer's lv2 plugin, from gstreamer1.0-plugins-bad: " << inspected.err;
    // The newline is part of the match, so an element whose title merely begins with the expected
    // one fails.
    for (const auto* element : { "brindleplugins-com-plugins-torvo-one: Torvo-One\n",
                                 "brindleplugins-com-plugins-torvo-one-mono: Torvo-One (Mono)\n" })
        EXPECT_TRUE (inspected.out.contains (element)) << inspected.out;

    const auto script = examples.getChildFile ("gstreamer/level-file.sh").getFullPathName();
    struct Case
    {
        const char* layout;
        int channels;
        juce::StringArray properties, rendererOptions;
    };
    // Each case gives the same settings twice: as properties for the element and as options for
    // the renderer. Empty lists compare the two sets of defaults. Where the renderer takes a
    // preset, the properties spell out its values, so a change to that preset has to be made here
    // too.
    const Case cases[] {
        { "mono", 1, {}, {} },
        { "stereo", 2, { "makeup-gain=6", "floor=Auto" }, { "--set", "MAKEUP_GAIN=6", "--set", "FLOOR=Auto" } },
        { "mono", 1, { "low-gain=12", "low-threshold=-30", "comp-threshold=-24", "comp-ratio=Hard", "comp-release=Slow", "floor=Auto",
                     "trim=Auto" },
          { "--preset", "Interview" } },
        { "stereo", 2, { "low-gain=18", "low-threshold=-18", "comp-threshold=-18", "comp-ratio=Limiter", "comp-attack=Slow",
                         "comp-release=Slow", "makeup-gain=-3", "floor=Auto", "trim=Auto" },
          { "--preset", "Voice-over" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((juce::String (c.layout) + " " + c.properties.joinIntoString (" ")).toStdString());
        const auto input = writeFloatSpeech (juce::String (c.layout) + ".wav", c.channels);
        const auto viaGstreamer = dir.getChildFile ("gstreamer.wav"), viaRenderer = dir.getChildFile ("renderer.wav");

        juce::StringArray command { script, c.layout, input.getFullPathName(), viaGstreamer.getFullPathName() };
        command.addArray (c.properties);
        const auto run = runProgram (command);
        // This must stop the test: the output names are the same in every case, so after a failed
        // run the comparison could read an earlier case's file.
        ASSERT_EQ (run.exitCode, 0) << run.out << run.err;
        const auto rendered = render (c.rendererOptions, input, viaRenderer);
        ASSERT_EQ (rendered.exitCode, 0) << rendered.err;

        // Files of different length or channel count, or empty ones, give infinity and fail here
        // too.
        EXPECT_LE (largestDifference (viaGstreamer, viaRenderer), sameRender);
        // Without this check, two renders that both passed the input through would agree and the
        // case would succeed.
        EXPECT_GT (largestDifference (viaGstreamer, input), 0.01f) << "the plug-in changed the sound";
    }

    // Without enabled=true GStreamer starts the element bypassed: the file passes unchanged.
    const auto input = writeFloatSpeech ("voice.wav", 1);
    const auto bypassed = dir.getChildFile ("bypassed.wav");
    // The makeup gain is there so that an element that did process would alter the file.
    const auto run = runProgram ({ "gst-launch-1.0", "-q", "filesrc", "location=" + input.getFullPathName(), "!", "wavparse", "!",
                                   "brindleplugins-com-plugins-torvo-one-mono", "makeup-gain=6", "!", "wavenc", "!", "filesink",
                                   "location=" + bypassed.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.out << run.err;
    EXPECT_LE (largestDifference (bypassed, input), sameRender);
}
