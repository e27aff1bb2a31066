// Faults once found in torvo-render, each run as a user would meet it.
#include "tools/RenderToolSupport.h"
#include "tools/SoundFiles.h"

#include <cmath>
#include <csignal>
#include <limits>
#include <string>
#include <sys/stat.h>

namespace
{
// Overwrites the size field of a WAV file's data chunk, as a crashed or streaming
// recorder leaves it.
void claimDataSize (const juce::File& wav, juce::uint32 size)
{
    juce::MemoryBlock bytes;
    // A failed ASSERT in this helper returns from the helper alone; the test that called it goes
    // on with the file as it was.
    ASSERT_TRUE (wav.loadFileAsData (bytes));
    // The length is given because a header holds zero bytes, which would end a plain C string
    // early; the file must therefore have at least 64 bytes. In a plain 44-byte PCM header the tag
    // is found at 36, so the size is written at 40. A tag not found gives npos, the largest value
    // there is, which the next check also turns away.
    const auto at = std::string (static_cast<const char*> (bytes.getData()), 64).find ("data");
    ASSERT_LT (at, 60u);
    // WAV stores its sizes with the low byte first, whatever the machine running the test.
    const auto little = juce::ByteOrder::swapIfBigEndian (size);
    bytes.copyFrom (&little, at + 4, 4);
    ASSERT_TRUE (wav.replaceWithData (bytes.getData(), bytes.getSize()));
}
} // namespace

TEST_F (RenderToolTest, AHeaderClaimingMoreThanTheFileHoldsRendersTheAudioThereAndSaysSo)
{
    // 0xFFFFFFFF is what a stream writes (ffmpeg to a pipe): "up to the end", no warning.
    for (const auto claimed : { 0xFFFFFFF0u, 0xFFFFFFFFu })
    {
        SCOPED_TRACE (juce::String::toHexString ((juce::int64) claimed).toStdString());
        // 192 KB: one second of 16-bit stereo.
        const auto input = dir.getChildFile ("crashed.wav");
        writeSound (input, SF_FORMAT_WAV | SF_FORMAT_PCM_16, speechLikeSignal (2, 48000.0, 1.0), 48000.0);
        claimDataSize (input, claimed);
        const auto output = dir.getChildFile ("crashed-out.wav");

        const auto run = render ({}, input, output);
        ASSERT_EQ (run.exitCode, 0) << run.err;
        // All of stderr is compared, not searched, so a second warning or a stray decoder message
        // fails too.
        EXPECT_EQ (run.err, claimed == 0xFFFFFFFFu ? juce::String()
                                                   : "torvo-render: input " + input.getFullPathName()
                                                         + ": its header claims more audio than the file holds; rendering the 48000 frames it has\n");
        EXPECT_EQ (readSound (output).audio.getNumSamples(), 48000);
        // One second of stereo in the default 32-bit float is 48000 * 2 * 4 = 384000 bytes plus
        // the header. An output sized from the claim of about 4 GB would be far over the limit.
        EXPECT_LT (output.getSize(), 400000);
    }
}

TEST_F (RenderToolTest, FileNamesInUtf8AreFound)
{
    // The two escaped bytes are one accented letter in UTF-8. They are wrapped in CharPointer_UTF8
    // because juce::String takes a bare char pointer to be ASCII. A hex escape runs on for as long
    // as hex digits follow, so the characters after each one matter: "t", "." and "-" end it.
    const auto input = dir.getChildFile (juce::CharPointer_UTF8 ("voix-\xc3\xa9t\xc3\xa9.wav"));
    writeSound (input, SF_FORMAT_WAV | SF_FORMAT_PCM_24, speechLikeSignal (1, 48000.0, 1.0), 48000.0);
    const auto output = dir.getChildFile (juce::CharPointer_UTF8 ("voix-\xc3\xa9t\xc3\xa9-niveau.flac"));

    const auto run = render ({}, input, output);
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_EQ (readSound (output).audio.getNumSamples(), 48000);
    EXPECT_TRUE (run.out.contains (output.getFullPathName())) << run.out;
}

TEST_F (RenderToolTest, SigintSigtermAndSighupRemoveTheUnfinishedOutputAndGiveTheShellsExitCode)
{
    // Long enough that the render is still going when the signal comes.
    const auto input = dir.getChildFile ("long.wav");
    juce::AudioBuffer<float> quiet (1, 48000 * 600);
    // A new AudioBuffer does not set its samples, so the ten minutes of silence have to be
    // written.
    quiet.clear();
    writeSound (input, SF_FORMAT_WAV | SF_FORMAT_PCM_16, quiet, 48000.0);

    // A shell reports a program ended by a signal as 128 plus the signal's number: 2 gives 130, 15
    // gives 143 and 1 gives 129.
    for (const auto& [signal, exitCode] : { std::pair { SIGINT, 130 }, std::pair { SIGTERM, 143 }, std::pair { SIGHUP, 129 } })
    {
        SCOPED_TRACE (signal);
        const auto output = dir.getChildFile ("long-out.wav");
        // The file in progress is hidden and ends in no audio extension.
        const auto tempFileExists = [this]
        {
            // findFiles without ignoreHiddenFiles lists names that begin with a dot as well; with
            // that flag the partial file would not be seen.
            return ! dir.findChildFiles (juce::File::findFiles, false, ".long-out.wav.partial-*").isEmpty();
        };

        const auto run = runAndSignal ({ tool, "--bundle", bundle, input.getFullPathName(), output.getFullPathName() },
                                       signal, tempFileExists);
        EXPECT_EQ (run.exitCode, exitCode) << run.err;
        // The pattern matches hidden files too, so a partial file left behind would be counted. It
        // also means the next signal starts from a clean directory, where tempFileExists cannot be
        // answered by a file from the round before.
        EXPECT_EQ (dir.findChildFiles (juce::File::findFiles, false, "*").size(), 1) << "only the input is left";
    }
}

// An output is made as every tool makes a new file: the user's umask decides who may read
// and write it.
TEST_F (RenderToolTest, OutputsTakeTheirPermissionsFromTheUmask)
{
    const auto input = writeSpeech ("voice.wav", 1, 48000.0, 1.0);
    // A new file asks for 0666 and the umask takes bits away: 022 leaves 0644, and 077 leaves
    // 0600.
    struct Case { const char* umask; mode_t mode; };
    for (const auto& c : { Case { "002", 0664 }, Case { "022", 0644 }, Case { "077", 0600 } })
    {
        SCOPED_TRACE (c.umask);
        const auto output = dir.getChildFile (juce::String ("out-") + c.umask + ".wav");
        // The umask is set in a child shell, so the test process keeps its own. After the script,
        // sh takes the next argument as $0, here the tool, and the rest as "$@"; the quotes keep
        // paths with spaces whole. With exec the tool replaces the shell, so the exit code is the
        // tool's own.
        const auto run = runProgram ({ "sh", "-c", juce::String ("umask ") + c.umask + "; exec \"$0\" \"$@\"", tool, "--bundle", bundle,
                                       input.getFullPathName(), output.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.err;
        struct stat info {};
        ASSERT_EQ (::stat (output.getFullPathName().toRawUTF8(), &info), 0);
        // The mask drops the file type bits that stat returns in the same field.
        EXPECT_EQ (info.st_mode & 0777, c.mode);
    }
}

// The figures describe the samples as written: in an integer file, what passes full
// scale is held there; an input sample that is not a number is read as 0. Each is
// counted in the report and said once on stderr.
TEST_F (RenderToolTest, FiguresDescribeTheSamplesAsWrittenAndSayWhatWasClippedOrNotANumber)
{
    const auto speech = dir.getChildFile ("speech.wav");
    writeSound (speech, SF_FORMAT_WAV | SF_FORMAT_PCM_24, speechLikeSignal (1, 48000.0, 4.0), 48000.0);
    auto withNan = speechLikeSignal (2, 48000.0, 4.0);
    // A quarter of the level, about 12 dB down, leaves headroom: nan.flac is an integer file and
    // is expected to clip nothing.
    withNan.applyGain (0.25f);
    // Frame 96000 is 2 s in, the middle of the 4 s, and on the first channel only.
    withNan.setSample (0, 96000, std::numeric_limits<float>::quiet_NaN());
    const auto nanInput = dir.getChildFile ("with-nan.wav");
    // Float, because an integer format has no way to store a NaN.
    writeSound (nanInput, SF_FORMAT_WAV | SF_FORMAT_FLOAT, withNan, 48000.0);
    // At full scale and no further: dither moves such a sample, but it does not clip.
    juce::AudioBuffer<float> fullScale (1, 48000);
    // The samples alternate between the two ends of the 16-bit range, 32767 and -32768 steps, so
    // dither can push towards either limit.
    for (int i = 0; i < fullScale.getNumSamples(); ++i)
        fullScale.setSample (0, i, i % 2 == 0 ? 32767.0f / 32768.0f : -1.0f);
    const auto fullScaleInput = dir.getChildFile ("full-scale.wav");
    writeSound (fullScaleInput, SF_FORMAT_WAV | SF_FORMAT_PCM_16, fullScale, 48000.0);

    struct Case
    {
        juce::File input;
        juce::StringArray options;
        const char* output;
        // What the report and stderr must both say: the two are checked against the same flag, so
        // they cannot disagree unnoticed.
        bool clips, notANumber;
    };
    // A gain of 12 dB is about four times the level and takes the speech past full scale. FLAC and
    // 16-bit WAV must hold it there and count it, while a float WAV stores values beyond 1.0 as
    // they are, so the same gain clips nothing in loud-float.wav.
    const Case cases[] {
        { speech, { "--set", "MAKEUP_GAIN=12" }, "loud.flac", true, false },
        { speech, { "--set", "MAKEUP_GAIN=12", "--bits", "16" }, "loud.wav", true, false },
        { speech, { "--set", "MAKEUP_GAIN=12" }, "loud-float.wav", false, false },
        { nanInput, {}, "nan.wav", false, true },
        { nanInput, { "--bits", "24" }, "nan.flac", false, true },
        { fullScaleInput, { "--set", "LOW_GAIN=0", "--bits", "16" }, "full-scale-out.wav", false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.output);
        const auto output = dir.getChildFile (c.output);
        const auto report = dir.getChildFile ("report.json");
        auto options = c.options;
        options.addArray ({ "--report-json", report.getFullPathName() });

        const auto run = render (options, c.input, output);
        ASSERT_EQ (run.exitCode, 0) << run.err;
        const auto entry = juce::JSON::parse (report)["files"][0];

        const auto written = readSound (output);
        // Checked before measuring, since a single NaN in the sums would spoil the reference
        // figures as well.
        for (int ch = 0; ch < written.audio.getNumChannels(); ++ch)
            for (int i = 0; i < written.audio.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (written.audio.getSample (ch, i))) << "sample " << i;

        // The reference is measured from the file read back, so figures taken before clipping or
        // rounding to the output's bits would drift from it in the loud cases.
        const auto reference = measure (written);
        EXPECT_NEAR ((double) entry["output_loudness"]["integrated_lufs"], reference.integratedLufs, 0.05);
        EXPECT_NEAR ((double) entry["output_loudness"]["true_peak_dbtp"], reference.truePeakDb, 0.1);

        // Only whether anything clipped is compared, because the number depends on the processing.
        // The count of bad input samples is exact, as one was planted.
        EXPECT_EQ ((juce::int64) entry["clipped_samples"] > 0, c.clips);
        EXPECT_EQ (run.err.contains ("samples clipped at full scale"), c.clips) << run.err;
        EXPECT_EQ ((juce::int64) entry["non_finite_input_samples"], c.notANumber ? 1 : 0);
        EXPECT_EQ (run.err.contains ("1 samples were not numbers (NaN or infinite) and were read as 0"), c.notANumber) << run.err;
        EXPECT_EQ ((juce::int64) entry["non_finite_samples"], 0) << "the plug-in never saw one";
    }
}

// A sample that is not a number is damage in the input: read as 0 before the plug-in
// sees it, so that the output does not depend on the block size, and counted as the
// input's.
TEST_F (RenderToolTest, InputSamplesThatAreNotNumbersAreReadAsZeroWhateverTheBlockSize)
{
    auto clean = speechLikeSignal (2, 48000.0, 3.0);
    clean.applyGain (0.25f);
    // The copy is taken before the zeros go in, so the two signals differ at the four damaged
    // places and nowhere else. The positions in the list and in the setSample calls below must
    // stay in step; a place changed in one alone would make the outputs differ.
    auto damaged = clean;
    // Channel and frame. The frames 50000 and 50001 are neighbours on different channels, so bad
    // values also come close together without sharing a frame.
    const std::pair<int, int> damage[] { { 0, 100 }, { 1, 50000 }, { 0, 50001 }, { 1, 120000 } };
    for (const auto& [channel, sample] : damage)
        clean.setSample (channel, sample, 0.0f);
    damaged.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    damaged.setSample (1, 50000, std::numeric_limits<float>::infinity());
    damaged.setSample (0, 50001, -std::numeric_limits<float>::infinity());
    damaged.setSample (1, 120000, std::numeric_limits<float>::quiet_NaN());

    const auto cleanInput = dir.getChildFile ("clean.wav"), damagedInput = dir.getChildFile ("damaged.wav");
    writeSound (cleanInput, SF_FORMAT_WAV | SF_FORMAT_FLOAT, clean, 48000.0);
    writeSound (damagedInput, SF_FORMAT_WAV | SF_FORMAT_FLOAT, damaged, 48000.0);
    const auto expected = dir.getChildFile ("expected.wav");
    // The clean file is rendered once, at the default block size, and every damaged render is held
    // to it.
    ASSERT_EQ (render ({}, cleanInput, expected).exitCode, 0);
    const auto expectedAudio = readSound (expected).audio;

    // The sizes put the damage in different places within a block. At 1 each bad frame is a block
    // of its own; at 64 frame 50000 falls in block 781, counted from 0, and at 16384 in block 3,
    // together with 50001.
    for (const auto* block : { "1", "64", "512", "16384" })
    {
        SCOPED_TRACE (block);
        const auto output = dir.getChildFile (juce::String ("block-") + block + ".wav");
        const auto report = dir.getChildFile ("report.json");
        const auto run = render ({ "--block", block, "--report-json", report.getFullPathName() }, damagedInput, output);
        ASSERT_EQ (run.exitCode, 0) << run.err;

        const auto written = readSound (output).audio;
        // The lengths must agree before the loops, which index both buffers by the length of one.
        ASSERT_EQ (written.getNumSamples(), expectedAudio.getNumSamples());
        // Equality is exact, with no tolerance. The output is the default float WAV, so there is
        // no dither or rounding to integers to allow for.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < written.getNumSamples(); ++i)
                ASSERT_EQ (written.getSample (ch, i), expectedAudio.getSample (ch, i)) << "channel " << ch << ", sample " << i;

        const auto entry = juce::JSON::parse (report)["files"][0];
        EXPECT_EQ ((juce::int64) entry["non_finite_input_samples"], 4);
        EXPECT_EQ ((juce::int64) entry["non_finite_samples"], 0);
        EXPECT_TRUE (std::isfinite ((double) entry["input_loudness"]["integrated_lufs"]));
        // Four bad samples of three kinds, NaN and both infinities, still make one line with one
        // total.
        EXPECT_EQ (run.err, "torvo-render: input " + damagedInput.getFullPathName()
                                + ": 4 samples were not numbers (NaN or infinite) and were read as 0\n");
    }

    // With an output directory the result is told per file on stdout, so the count has to appear
    // there too.
    const auto batch = runProgram ({ tool, "--bundle", bundle, "--output-dir", dir.getChildFile ("out").getFullPathName(),
                                     damagedInput.getFullPathName() });
    ASSERT_EQ (batch.exitCode, 0) << batch.err;
    EXPECT_TRUE (batch.out.contains ("done; 4 input samples not numbers, read as 0")) << batch.out;
}

// Loudness is measured only where ITU-R BS.1770's filters are defined (from 3364 Hz);
// below that the file renders as asked and the figures that need loudness are refused.
TEST_F (RenderToolTest, AtARateWithoutLoudnessItRendersUnmeasuredAndRefusesWhatNeedsLoudness)
{
    // Three rates below the limit, 3300 being just under it, and one above to show that the
    // ordinary path still works.
    for (const auto rate : { 100.0, 2000.0, 3300.0, 8000.0 })
    {
        SCOPED_TRACE (rate);
        const auto measurable = rate > 3364.0;
        const auto input = dir.getChildFile ("in-" + juce::String ((int) rate) + ".wav");
        writeSound (input, SF_FORMAT_WAV | SF_FORMAT_PCM_24, speechLikeSignal (1, rate, 6.0), rate);
        const auto output = dir.getChildFile ("out.wav"), report = dir.getChildFile ("report.json");

        const auto run = render ({ "--report-json", report.getFullPathName() }, input, output);
        ASSERT_EQ (run.exitCode, 0) << run.err;
        const auto written = readSound (output);
        EXPECT_EQ (written.sampleRate, rate);
        // 0.01 is 40 dB below full scale: low enough for speech at any of these rates, yet a
        // silent file fails.
        EXPECT_GT (written.audio.getMagnitude (0, written.audio.getNumSamples()), 0.01f) << "rendered, not silenced";
        const auto entry = juce::JSON::parse (report)["files"][0];
        // A null and a missing entry both fail isObject, so either may stand for "not measured".
        EXPECT_EQ (entry["input_loudness"].isObject(), measurable);
        EXPECT_EQ (entry["output_loudness"].isObject(), measurable);
        EXPECT_EQ (run.out.contains ("Loudness not measured at this rate"), ! measurable) << run.out;
        const auto undefined = "ITU-R BS.1770 defines no loudness at " + juce::String ((int) rate) + " Hz";
        EXPECT_EQ (run.err, measurable ? juce::String()
                                       : "torvo-render: input " + input.getFullPathName() + ": loudness not measured, " + undefined + "\n");

        // Each of these options needs a loudness figure. The first string is the option itself,
        // which the refusal must name.
        for (const auto& asks : { juce::StringArray { "--target-lufs", "-23" }, juce::StringArray { "--plot", dir.getChildFile ("plot.png").getFullPathName() } })
        {
            const auto refused = render (asks, input, dir.getChildFile ("delivered.wav"));
            // 2 is the code for a request that cannot be met; an input that cannot be used gives
            // 3, as the refusal test further down expects.
            EXPECT_EQ (refused.exitCode, measurable ? 0 : 2) << refused.err;
            if (! measurable)
                EXPECT_EQ (refused.err, "torvo-render: " + asks[0] + " needs the loudness, and " + undefined + "\n");
            EXPECT_EQ (dir.getChildFile ("delivered.wav").existsAsFile(), measurable);
            // Removed so that the next existence check speaks for its own run; at 8000 Hz the plot
            // run would otherwise find the file of the target run.
            dir.getChildFile ("delivered.wav").deleteFile();
        }
    }
}

// A batch stopped midway keeps the files it finished and still reports them, the rest
// as not rendered, with the shell's exit code.
TEST_F (RenderToolTest, AStoppedBatchReportsTheFilesItFinished)
{
    const auto first = writeSpeech ("first.wav", 1, 48000.0, 1.0);
    const auto second = writeSpeech ("second.wav", 1, 48000.0, 1.0);
    // Speech in small blocks: long enough that its render is still going when the signal comes.
    const auto longFile = writeSpeech ("long.wav", 1, 48000.0, 300.0);
    const auto out = dir.getChildFile ("out");
    const auto report = dir.getChildFile ("report.json");

    // One file at a time: the long one starts only when the other two are done.
    const auto run = runAndSignal ({ tool, "--bundle", bundle, "--jobs", "1", "--block", "64", "--output-dir", out.getFullPathName(),
                                     "--report-json", report.getFullPathName(), first.getFullPathName(),
                                     second.getFullPathName(), longFile.getFullPathName() },
                                   SIGINT, [&] { return ! out.findChildFiles (juce::File::findFiles, false, ".long.wav.partial-*").isEmpty(); });
    // 128 + 2 for SIGINT, as when a single file is stopped.
    EXPECT_EQ (run.exitCode, 130) << run.err;

    const auto files = juce::JSON::parse (report)["files"];
    // The entries follow the order of the arguments, and the file that was stopped keeps its place
    // as the third.
    ASSERT_EQ (files.size(), 3) << run.err;
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ ((int) files[i]["exit_code"], 0);
        EXPECT_TRUE (files[i]["output_loudness"]["integrated_lufs"].isDouble());
    }
    EXPECT_EQ ((int) files[2]["exit_code"], 130);
    EXPECT_EQ (files[2]["error"].toString(), "not rendered: the run was stopped");
    // A JSON null and a missing key both read as void.
    EXPECT_TRUE (files[2]["output"].isVoid());

    EXPECT_TRUE (run.out.contains ("first.wav")) << run.out;
    EXPECT_TRUE (run.out.contains ("not rendered: the run was stopped")) << run.out;
    EXPECT_EQ (out.findChildFiles (juce::File::findFiles, false, "*").size(), 2) << "the finished files stay, no temporary file";
}

namespace
{
// Pairs a file name with the libsndfile format to write under it; the extension has to suit the
// format.
struct EncodedFormat
{
    const char* name;
    // The container and the codec in one value, joined with OR; SF_FORMAT_SUBMASK takes the codec
    // out again.
    int format;
};

// Each format the tool reads, as its writers leave it.
constexpr EncodedFormat everyInputFormat[] {
    { "voice.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16 },     { "voice.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16 },
    { "voice.rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_24 },   { "voice.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16 },
    { "voice.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS },     { "voice.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS },
    { "voice.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III },
};

// The limits in the tests below are fractions of this length, so they move with it. At 48 kHz it
// is 192000 frames.
constexpr double voiceSeconds = 4.0;

// EXPECT is used because ASSERT returns without a value and so compiles only in a void function.
// After a failed load the caller still gets a block, which may be empty.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (file.loadFileAsData (bytes));
    return bytes;
}

// Writes the first count bytes over the file. A count above the size is cut down to it, so passing
// the full size writes the whole block back.
void keepBytes (const juce::File& file, const juce::MemoryBlock& bytes, size_t count)
{
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), juce::jmin (count, bytes.getSize())));
}
} // namespace

TEST_F (RenderToolTest, AFileCutShortRendersWhatItHoldsWithOneWarningInEveryFormat)
{
    for (const auto& f : everyInputFormat)
    {
        SCOPED_TRACE (f.name);
        const auto input = dir.getChildFile (f.name);
        writeSound (input, f.format, speechLikeSignal (2, 48000.0, voiceSeconds), 48000.0);
        const auto whole = bytesOf (input);
        // For the WAV, 768000 bytes of audio and a 44-byte header are cut to 460826 bytes, which
        // leaves 115195 whole frames, just under 60 % of the 192000.
        keepBytes (input, whole, whole.getSize() * 6 / 10);
        const auto output = dir.getChildFile (juce::String (f.name) + "-out.wav");

        const auto run = render ({}, input, output);
        ASSERT_EQ (run.exitCode, 0) << run.err;
        const auto frames = readSound (output).audio.getNumSamples();
        // From 76800 to 134400 frames. The range is wide because a compressed file does not spend
        // its bytes evenly over time, and a frame cut in two is lost.
        EXPECT_GT (frames, 48000.0 * voiceSeconds * 0.4);
        EXPECT_LT (frames, 48000.0 * voiceSeconds * 0.7);
        // The frame count in the expected text comes from the output, so the warning must state
        // the number actually written.
        EXPECT_EQ (run.err, "torvo-render: input " + input.getFullPathName()
                                + ": its header claims more audio than the file holds; rendering the " + juce::String (frames)
                                + " frames it has\n");
    }
}

// No audio that decodes, or damage before the end: refused with one line of the tool's
// own, whatever the decoder had to say, and nothing written.
TEST_F (RenderToolTest, AFileWithNoAudioOrDamagedInTheMiddleIsRefusedWithOneLine)
{
    const auto program = dir.getChildFile ("program.mp3");
    // A real executable under an audio name shows that the content decides, not the extension.
    ASSERT_TRUE (juce::File ("/bin/ls").copyFileTo (program));
    const auto headerOnly = dir.getChildFile ("header-only.flac");
    writeSound (headerOnly, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, speechLikeSignal (2, 48000.0, voiceSeconds), 48000.0);
    // FLAC's marker and stream information end at byte 42, so 100 bytes still open as FLAC with a
    // valid length and rate, but no audio can be decoded from them.
    keepBytes (headerOnly, bytesOf (headerOnly), 100);

    const std::pair<juce::File, juce::String> refusals[] {
        { program, "not a supported audio file (WAV, RF64, AIFF, FLAC, Ogg Vorbis, Opus, MP3)" },
        { headerOnly, "no audio in it" },
    };
    for (const auto& [input, problem] : refusals)
    {
        SCOPED_TRACE (input.getFileName());
        const auto output = dir.getChildFile ("refused.wav");
        const auto run = render ({}, input, output);
        EXPECT_EQ (run.exitCode, 3);
        EXPECT_EQ (run.err, "torvo-render: input " + input.getFullPathName() + ": " + problem + "\n");
        EXPECT_FALSE (output.exists());
    }

    // Formats with frames a decoder checks; in PCM any bytes are audio.
    for (const auto& f : everyInputFormat)
    {
        if ((f.format & SF_FORMAT_SUBMASK) <= SF_FORMAT_PCM_32)
            continue;
        SCOPED_TRACE (f.name);
        const auto input = dir.getChildFile (f.name);
        writeSound (input, f.format, speechLikeSignal (2, 48000.0, voiceSeconds), 48000.0);
        auto bytes = bytesOf (input);
        // The 1500 bytes from the middle on get a fixed pattern, the same in each run. As 37 is
        // odd it goes through all 256 byte values. The file must be longer than 3000 bytes for the
        // loop to stay inside the block.
        for (auto i = bytes.getSize() / 2; i < bytes.getSize() / 2 + 1500; ++i)
            bytes[i] = (char) (i * 37 + 11);
        keepBytes (input, bytes, bytes.getSize());
        const auto output = dir.getChildFile (juce::String (f.name) + "-out.wav");

        const auto run = render ({}, input, output);
        EXPECT_EQ (run.exitCode, 3);
        // The time between the two fixed parts depends on the decoder, so only the text around it
        // is matched exactly.
        const auto prefix = "torvo-render: input " + input.getFullPathName() + ": damaged ";
        ASSERT_TRUE (run.err.startsWith (prefix) && run.err.endsWith (" s into its audio\n")) << run.err;
        // getDoubleValue reads the number at the front and stops at the " s" after it.
        const auto seconds = run.err.fromFirstOccurrenceOf (prefix, false, false).getDoubleValue();
        // Where the audio stops decoding: an Ogg decoder skips to the next page it can read
        // and stops further on.
        EXPECT_GT (seconds, voiceSeconds * 0.3);
        // Together the limits allow 1.2 s to 3.6 s for damage placed halfway through the bytes of
        // a 4 s file.
        EXPECT_LT (seconds, voiceSeconds * 0.9);
        EXPECT_FALSE (output.exists());
    }
}
