// examples/ffmpeg/level-file.sh: Torvo-One's LV2 in ffmpeg's lv2 filter renders a file as
// the renderer does, with each factory preset's values by port symbol and with controls
// given as ffmpeg takes them.
#include "pipelines/PipelineSupport.h"

#include "presets/FactoryPresets.h"

// Each case is written twice, as the script's preset and controls and as the renderer's options,
// and both renders of the same input are compared, for a mono and a stereo file.
TEST_F (PipelineTest, FfmpegLv2FilterRendersAsTheRendererWithPresetsAndControls)
{
    if (! installed ("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed (Debian package ffmpeg)";

    const auto script = examples.getChildFile ("ffmpeg/level-file.sh").getFullPathName();
    const juce::File inputs[] { writeFloatSpeech ("mono.wav", 1), writeFloatSpeech ("stereo.wav", 2) };

    struct Case
    {
        juce::String preset, controls;
        juce::StringArray rendererOptions;
    };
    // The script takes port values where the renderer takes parameter texts, so comp_ratio=2 is
    // paired with Limiter and floor=-20 with Auto. A pair must name the same setting, or the
    // renders differ.
    std::vector<Case> cases {
        { "", "", {} },
        { "", "makeup_gain=6|floor=-20", { "--set", "MAKEUP_GAIN=6", "--set", "FLOOR=Auto" } },
        { "", "low_gain=18|comp_threshold=-30|comp_ratio=2|floor=-45",
          { "--set", "LOW_GAIN=18", "--set", "COMP_THRESHOLD=-30", "--set", "COMP_RATIO=Limiter", "--set", "FLOOR=-45" } },
        // A control after the preset overrides its value.
        { "Narration", "makeup_gain=2", { "--preset", "Narration", "--set", "MAKEUP_GAIN=2" } },
    };
    // The names come from the preset list itself, so a preset added there is rendered here too.
    for (const auto& name : factoryPresetNames())
        cases.push_back ({ name, "", { "--preset", name } });

    for (const auto& c : cases)
        for (const auto& input : inputs)
        {
            SCOPED_TRACE ((input.getFileName() + " " + c.preset + " " + c.controls).toStdString());
            // Every round reuses these two names. The exit codes are asserted before the
            // comparison, so a failed run ends the test instead of comparing a file left by an
            // earlier round.
            const auto viaFfmpeg = dir.getChildFile ("ffmpeg.wav"), viaRenderer = dir.getChildFile ("renderer.wav");

            // The preset is passed even when empty, which keeps the controls in fourth place.
            const auto run = runProgram ({ script, input.getFullPathName(), viaFfmpeg.getFullPathName(), c.preset, c.controls });
            ASSERT_EQ (run.exitCode, 0) << run.err;
            const auto rendered = render (c.rendererOptions, input, viaRenderer);
            ASSERT_EQ (rendered.exitCode, 0) << rendered.err;

            EXPECT_LE (largestDifference (viaFfmpeg, viaRenderer), sameRender);
            // Without this, two renders that both left the input untouched would agree and pass.
            EXPECT_GT (largestDifference (viaFfmpeg, input), 0.01f) << "the plug-in changed the sound";
        }
}

TEST_F (PipelineTest, FfmpegExampleRefusesWhatTorvoOneDoesNotTakeAndShowsAMisspeltControl)
{
    if (! installed ("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed (Debian package ffmpeg)";

    const auto script = examples.getChildFile ("ffmpeg/level-file.sh").getFullPathName();
    const auto voice = writeFloatSpeech ("voice.wav", 1);
    const auto threeChannels = dir.getChildFile ("three.wav");
    writeSound (threeChannels, SF_FORMAT_WAV | SF_FORMAT_FLOAT, speechLikeSignal (3, 48000.0, 1.0), 48000.0);
    const auto output = dir.getChildFile ("out.wav").getFullPathName();

    struct Case
    {
        juce::StringArray arguments;
        int exitCode;
        // A part of the text expected on stderr, looked for after a successful run too: the
        // misspelt control exits with 0.
        juce::String error;
    };
    const Case cases[] {
        { { voice.getFullPathName(), output, "Podcast" }, 2, "usage:" },
        { { voice.getFullPathName() }, 2, "usage:" },
        { { threeChannels.getFullPathName(), output }, 2, "has '3' channels; Torvo-One takes mono or stereo" },
        // ffmpeg renders without a symbol the plug-in does not have, and says so.
        { { voice.getFullPathName(), output, "", "makeup=6" }, 0, "Unknown option: <makeup>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" ").toStdString());
        juce::StringArray command { script };
        // The cases differ in their number of arguments, so a missing output is really left out
        // and not passed as an empty string.
        command.addArray (c.arguments);
        const auto run = runProgram (command);
        EXPECT_EQ (run.exitCode, c.exitCode);
        EXPECT_TRUE (run.err.contains (c.error)) << run.err;
    }
}

TEST_F (PipelineTest, FfmpegExampleWritesCompressedFormatsWithTheInputsChannels)
{
    if (! installed ("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed (Debian package ffmpeg)";

    const auto script = examples.getChildFile ("ffmpeg/level-file.sh").getFullPathName();
    for (const auto channels : { 1, 2 })
        for (const auto* format : { "mp3", "flac", "opus" })
        {
            SCOPED_TRACE (juce::String (channels) + " channels to " + format);
            // The input is written anew each round, and the output's name depends on the format
            // alone. The stereo round therefore writes over the mono round's levelled.mp3; were
            // the old file kept, ffprobe would print 1 where 2 is expected.
            const auto input = writeFloatSpeech ("voice.wav", channels);
            const auto output = dir.getChildFile ("levelled." + juce::String (format));

            const auto run = runProgram ({ script, input.getFullPathName(), output.getFullPathName(), "Interview" });
            ASSERT_EQ (run.exitCode, 0) << run.err;

            // With these options ffprobe prints the bare channel count, such as 2, and trim()
            // drops the line end before the texts are compared.
            const auto probed = runProgram ({ "ffprobe", "-v", "error", "-show_entries", "stream=channels", "-of", "csv=p=0",
                                              output.getFullPathName() });
            EXPECT_EQ (probed.out.trim(), juce::String (channels));
        }
}
