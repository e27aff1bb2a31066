// Many files at once, delivery loudness and the JSON report.
#include "tools/RenderToolSupport.h"
#include "tools/SoundFiles.h"

#include <cmath>

namespace
{
// Feeds generated sound to torvo-render and holds what the tool says, in its printed output, on
// stderr and in the JSON report, against what it wrote. tableRowFor picks one file's line out of
// the printed table and splits it into words for the batch test. The tests that read a report
// assert the exit code first, so they never parse the report of a run that ended otherwise than
// planned. Loudness is checked against known values or against a fresh measurement of the written
// file.
juce::StringArray tableRowFor (const juce::String& printed, const juce::String& fileName)
{
    // The space after the name keeps a longer file name that merely starts alike from matching.
    for (const auto& line : juce::StringArray::fromLines (printed))
        if (line.startsWith (fileName + " "))
        {
            auto words = juce::StringArray::fromTokens (line, " ", {});
            // A run of spaces between two columns splits into empty words. Dropping them makes the
            // second word the one right after the file name, which the check for "failed:" relies
            // on.
            words.removeEmptyStrings();
            return words;
        }
    // Without a matching row the list is empty. A juce::StringArray returns an empty string for an
    // index out of range, so callers that take [1] fail their comparison and do not crash.
    return {};
}
} // namespace

TEST_F (RenderToolTest, ABatchRendersEachFileAsAloneReportsTheBadOneAndGoesOn)
{
    const auto out = dir.getChildFile ("out");
    const auto first = dir.getChildFile ("first.flac");
    const auto second = dir.getChildFile ("second.wav");
    const auto third = dir.getChildFile ("third.mp3");
    const auto bad = dir.getChildFile ("notes.wav");
    // Between them the good inputs vary in container, channel count, sample rate and length, so
    // settings or audio carried over from one render to another would show in the comparison
    // below.
    writeSound (first, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, speechLikeSignal (1, 44100.0, 3.1, 1), 44100.0);
    writeSound (second, SF_FORMAT_WAV | SF_FORMAT_PCM_24, speechLikeSignal (2, 48000.0, 4.2, 2), 48000.0);
    writeSound (third, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, speechLikeSignal (2, 48000.0, 2.5, 3), 48000.0);
    ASSERT_TRUE (bad.replaceWithText ("not audio\n"));

    // The bad file stands second of four, so good files follow it, and two jobs let renders
    // overlap.
    const auto run = runProgram ({ tool, "--bundle", bundle, "--output-dir", out.getFullPathName(), "--format", "flac",
                                   "--jobs", "2", first.getFullPathName(), bad.getFullPathName(),
                                   second.getFullPathName(), third.getFullPathName() });

    EXPECT_EQ (run.exitCode, 3) << "the bad file's code";
    EXPECT_TRUE (run.err.contains ("torvo-render: input " + bad.getFullPathName() + ": not a supported audio file")) << run.err;
    EXPECT_EQ (tableRowFor (run.out, "notes.wav")[1], "failed:") << run.out;
    EXPECT_FALSE (out.getChildFile ("notes.flac").exists());

    for (const auto& input : { first, second, third })
    {
        SCOPED_TRACE (input.getFileName());
        // A rendered file's row has seven words with its name, whereas the bad file's has
        // "failed:" right after the name.
        EXPECT_EQ (tableRowFor (run.out, input.getFileName()).size(), 7) << run.out;
        const auto batch = readSound (out.getChildFile (input.getFileNameWithoutExtension() + ".flac"));
        // 24 bits are expected for each of the three, although first.flac came in with 16: without
        // --bits the depth does not follow the input.
        EXPECT_EQ (batch.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_24);

        // Its own plug-in instance: the same samples as a render of the file alone.
        const auto alone = dir.getChildFile (input.getFileNameWithoutExtension() + "-alone.flac");
        ASSERT_EQ (render ({}, input, alone).exitCode, 0);
        const auto single = readSound (alone);
        // Both sizes are asserted before the loops, which index the two files with the batch
        // file's channel and sample counts.
        ASSERT_EQ (batch.audio.getNumSamples(), single.audio.getNumSamples());
        ASSERT_EQ (batch.audio.getNumChannels(), single.audio.getNumChannels());
        for (int c = 0; c < batch.audio.getNumChannels(); ++c)
            for (int i = 0; i < batch.audio.getNumSamples(); ++i)
                ASSERT_EQ (batch.audio.getSample (c, i), single.audio.getSample (c, i)) << "channel " << c << ", sample " << i;
    }
}

TEST_F (RenderToolTest, DeliveryGainReachesTheTargetOrStopsAtTheTruePeakAndSaysByHowMuchItMissed)
{
    const auto input = dir.getChildFile ("voice.wav");
    writeSound (input, SF_FORMAT_WAV | SF_FORMAT_PCM_24, speechLikeSignal (2, 48000.0, 12.0), 48000.0);

    struct Case
    {
        // The target is in LUFS and the ceiling in dBTP. A case is reachable when the gain that
        // brings the speech to the target still leaves its true peak below the ceiling.
        double target, ceiling;
        bool reachable;
    };
    const Case cases[] {
        { -20.0, -1.0, true },
        { -23.0, -2.0, true },
        // This speech, with its loud phrases, would peak well above -3 dBTP at -14 LUFS.
        { -14.0, -3.0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.target);
        const auto output = dir.getChildFile ("delivered.wav");
        const auto report = dir.getChildFile ("report.json");
        const auto run = render ({ "--target-lufs", juce::String (c.target), "--max-true-peak", juce::String (c.ceiling),
                                   "--report-json", report.getFullPathName() },
                                 input, output);
        ASSERT_EQ (run.exitCode, 0) << run.err;

        // The written file is measured afresh, so the report is compared with the audio itself and
        // not with the tool's own figures.
        const auto measured = measure (readSound (output));
        const auto entry = juce::JSON::parse (report)["files"][0];
        const auto delivery = entry["delivery"];
        EXPECT_EQ ((bool) delivery["reached"], c.reachable);
        EXPECT_NEAR ((double) entry["output_loudness"]["integrated_lufs"], measured.integratedLufs, 0.01);
        // The number is the first word after the label. The trim has to come first, or the cut at
        // the next space would find the one before the number and return nothing.
        const auto printedGain = run.out.fromFirstOccurrenceOf ("Delivery gain:", false, false).trim().upToFirstOccurrenceOf (" ", false, false);
        // The tolerance leaves room for a printed figure with one decimal: 3.14 dB shown as 3.1 is
        // 0.04 off.
        EXPECT_NEAR (printedGain.getDoubleValue(), (double) delivery["gain_db"], 0.05) << run.out;
        EXPECT_LE (measured.truePeakDb, c.ceiling + 0.05);

        if (c.reachable)
        {
            EXPECT_NEAR (measured.integratedLufs, c.target, 0.1);
            EXPECT_TRUE (run.out.contains ("LUFS reached")) << run.out;
        }
        else
        {
            EXPECT_NEAR (measured.truePeakDb, c.ceiling, 0.05) << "the gain goes as far as the ceiling";
            // Positive when the output is quieter than asked: -17.2 LUFS against a target of -14
            // is missed by 3.2, and the printed line must then say "missed by 3.2 LU".
            const auto missedBy = c.target - measured.integratedLufs;
            // Makes sure that the case is a clear miss and not one that the 0.1 tolerance of the
            // reachable cases would nearly accept.
            EXPECT_GT (missedBy, 0.5);
            EXPECT_NEAR ((double) delivery["missed_by_lu"], missedBy, 0.05);
            EXPECT_TRUE (run.out.contains ("missed by " + juce::String (missedBy, 1) + " LU")) << run.out;
        }
    }
}

TEST_F (RenderToolTest, TheJsonReportHasOneEntryPerInputWithItsFiguresAndSettings)
{
    const auto good = dir.getChildFile ("good.wav");
    // Named on the command line but not created, so this input fails while the other one renders.
    const auto bad = dir.getChildFile ("missing.wav");
    writeSound (good, SF_FORMAT_WAV | SF_FORMAT_PCM_16, speechLikeSignal (1, 48000.0, 5.0), 48000.0);
    const auto report = dir.getChildFile ("report.json");

    const auto run = runProgram ({ tool, "--bundle", bundle, "--set", "LOW_GAIN=12", "--report-json", report.getFullPathName(),
                                   "--output-dir", dir.getChildFile ("out").getFullPathName(),
                                   good.getFullPathName(), bad.getFullPathName() });
    ASSERT_EQ (run.exitCode, 3) << run.err;

    const auto files = juce::JSON::parse (report)["files"];
    ASSERT_EQ (files.size(), 2);
    const auto& entry = files[0];
    EXPECT_EQ (entry["input"].toString(), good.getFullPathName());
    EXPECT_EQ (entry["output"].toString(), dir.getChildFile ("out/good.wav").getFullPathName());
    EXPECT_EQ ((int) entry["exit_code"], 0);
    // Settings are reported as display text, so the 12 given above comes back as "12.0".
    // Parameters not set on the command line are listed too, as COMP_RATIO shows.
    EXPECT_EQ (entry["settings"]["LOW_GAIN"].toString(), "12.0");
    EXPECT_EQ (entry["settings"]["COMP_RATIO"].toString(), "Soft");
    EXPECT_NEAR ((double) entry["duration_seconds"], 5.0, 1.0e-9);
    EXPECT_GT ((double) entry["speed_x_real_time"], 1.0);
    // No --target-lufs was given, so there is no delivery to report. A property that is absent or
    // null reads as void in a juce::var.
    EXPECT_TRUE (entry["delivery"].isVoid());
    // The type is checked because a var converts silently: a missing figure cast to double would
    // be 0.0 and look like a measurement.
    for (const auto* side : { "input_loudness", "output_loudness" })
        for (const auto* figure : { "integrated_lufs", "loudness_range_lu", "true_peak_dbtp" })
            EXPECT_TRUE (entry[side][figure].isDouble()) << side << " " << figure;

    // Entries keep the order of the command line, so the missing file is the second.
    EXPECT_EQ ((int) files[1]["exit_code"], 3);
    EXPECT_TRUE (files[1]["output"].isVoid()) << "nothing was written for it";
    EXPECT_TRUE (files[1]["error"].toString().contains ("no such file"));
    EXPECT_TRUE (files[1]["input_loudness"].isVoid());
}

// One file that fails is reported as a batch reports it: one entry, with its error.
TEST_F (RenderToolTest, OneFileThatFailsIsInItsReport)
{
    const auto missing = dir.getChildFile ("missing.wav");
    const auto report = dir.getChildFile ("report.json");
    const auto run = render ({ "--report-json", report.getFullPathName() }, missing, dir.getChildFile ("out.wav"));
    ASSERT_EQ (run.exitCode, 3) << run.err;

    const auto files = juce::JSON::parse (report)["files"];
    ASSERT_EQ (files.size(), 1);
    EXPECT_EQ (files[0]["input"].toString(), missing.getFullPathName());
    EXPECT_EQ ((int) files[0]["exit_code"], 3);
    // The same words as on stderr, but without the "torvo-render: " in front.
    EXPECT_EQ (files[0]["error"].toString(), "input " + missing.getFullPathName() + ": no such file");
    EXPECT_TRUE (files[0]["output"].isVoid());
}

// A mono file is measured as ITU-R BS.1770 measures it, its one channel once, or as
// heard from two loudspeakers when asked: a -6 dBFS 997 Hz sine is -9.0 LUFS, or -6.0.
TEST_F (RenderToolTest, MonoIsMeasuredAsBs1770OrAsDualMonoWhenAsked)
{
    juce::AudioBuffer<float> sine (1, 48000 * 10);
    // An amplitude of 0.5 is a peak of -6.02 dBFS. The sine's mean square is 0.5 * 0.5 / 2 =
    // 0.125, or -9.03 dB, and the weighting cancels out near 1 kHz, which gives -9.0 LUFS.
    // Counting the channel twice doubles the power and adds 3.01 dB, hence -6.0 for dual mono.
    for (int i = 0; i < sine.getNumSamples(); ++i)
        sine.setSample (0, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 997.0 * i / 48000.0));
    const auto input = dir.getChildFile ("sine.wav");
    // Float samples keep the computed level without rounding it to integer steps.
    writeSound (input, SF_FORMAT_WAV | SF_FORMAT_FLOAT, sine, 48000.0);
    const auto report = dir.getChildFile ("report.json");

    struct Case { juce::StringArray options; double lufs; const char* measuredAs; };
    const Case cases[] { { {}, -9.0, "ITU-R BS.1770" }, { { "--dual-mono" }, -6.0, "dual mono" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.measuredAs);
        auto options = c.options;
        options.addArray ({ "--report-json", report.getFullPathName() });
        const auto run = render (options, input, dir.getChildFile ("out.wav"));
        ASSERT_EQ (run.exitCode, 0) << run.err;

        const auto parsed = juce::JSON::parse (report);
        EXPECT_NEAR ((double) parsed["files"][0]["input_loudness"]["integrated_lufs"], c.lufs, 0.05);
        // How mono was measured stands once at the top of the report, not in each file's entry.
        EXPECT_EQ (parsed["mono_loudness"].toString(), c.measuredAs);
    }
}

// Silence has no loudness to deliver at: it is said so, and the file is left as it is.
TEST_F (RenderToolTest, SilenceIsLeftAsItIsAndSaidToBeSilent)
{
    const auto input = dir.getChildFile ("silence.wav");
    juce::AudioBuffer<float> silence (2, 48000 * 3);
    // A new AudioBuffer does not clear its memory, so without this call the file would hold
    // whatever was there.
    silence.clear();
    writeSound (input, SF_FORMAT_WAV | SF_FORMAT_PCM_16, silence, 48000.0);
    const auto report = dir.getChildFile ("report.json");

    const auto run = render ({ "--target-lufs", "-16", "--report-json", report.getFullPathName() }, input, dir.getChildFile ("out.wav"));
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_TRUE (run.out.contains ("the output is silent and was left as it is")) << run.out;
    EXPECT_FALSE (run.out.contains ("missed by")) << run.out;

    const auto delivery = juce::JSON::parse (report)["files"][0]["delivery"];
    // Silence is an outcome of its own: the target is not reached, yet the printed text does not
    // speak of a miss, and the gain stays at exactly 0 dB.
    EXPECT_TRUE ((bool) delivery["silent"]);
    EXPECT_FALSE ((bool) delivery["reached"]);
    EXPECT_EQ ((double) delivery["gain_db"], 0.0);
}

// A batch that is refused before it starts leaves no output folder behind.
TEST_F (RenderToolTest, ABatchRefusedBeforeItStartsMakesNoFolder)
{
    const auto input = writeSpeech ("voice.wav", 1, 48000.0, 1.0);
    const auto out = dir.getChildFile ("out");

    struct Case { juce::StringArray options; int exitCode; };
    // A missing bundle ends with 4 and a value out of range with 2. Both have a good input file,
    // so only the refused option can stop the run.
    const Case cases[] { { { "--bundle", dir.getChildFile ("none.vst3").getFullPathName() }, 4 },
                         { { "--set", "LOW_GAIN=99" }, 2 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.exitCode);
        juce::StringArray command { tool, "--bundle", bundle };
        // The first case thereby gives --bundle twice, and its exit code shows that the later one
        // counts.
        command.addArray (c.options);
        command.addArray ({ "--output-dir", out.getFullPathName(), input.getFullPathName() });
        const auto run = runProgram (command);

        EXPECT_EQ (run.exitCode, c.exitCode) << run.err;
        // The test does not create this folder itself, so if it exists the tool made it.
        EXPECT_FALSE (out.exists());
    }
}
