// Each kind of bad input to torvo-render: one line on stderr naming the problem, its
// own exit code, and no output written or touched.
#include "tools/RenderToolSupport.h"

#include <sys/stat.h>

namespace
{
// Runs torvo-render with requests it must refuse and compares exit code, stderr and the state of
// the test's folder with what is expected. Each test is a table of cases followed by one loop that
// builds the command, runs it and checks. The first two tests take a snapshot of the folder before
// a run and compare it afterwards: by names through listing, then by names and contents. The cases
// of a test share one folder, so a refused run must leave nothing behind; the third test clears
// its targets itself, because its last case does render.
juce::StringArray listing (const juce::File& dir)
{
    juce::StringArray names;
    // The walk is recursive and includes folders, so an empty folder made or removed by the tool
    // shows up as well as a file does.
    for (const auto& entry : juce::RangedDirectoryIterator (dir, true, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getRelativePathFrom (dir));
    // The order in which a directory is walked is not fixed. Without sorting, two listings of the
    // same files could differ.
    names.sort (false);
    return names;
}
} // namespace

TEST_F (RenderToolTest, BadInputGivesOneLineAndItsExitCodeAndLeavesTheOutputAlone)
{
    const auto voice = writeSpeech ("voice.wav", 2, 48000.0, 2.0);
    const auto threeChannels = writeSpeech ("three.wav", 3, 48000.0, 1.0);
    const auto notes = dir.getChildFile ("notes.wav");
    ASSERT_TRUE (notes.replaceWithText ("not audio\n"));
    ASSERT_TRUE (dir.getChildFile ("folder.wav").createDirectory());
    ASSERT_TRUE (dir.getChildFile ("empty-folder.wav").createDirectory());
    // A plain delete succeeds on an empty folder and fails on one with a file in it. An output
    // path that names a folder is therefore tried with both kinds.
    ASSERT_TRUE (dir.getChildFile ("full-folder.wav").createDirectory());
    ASSERT_TRUE (dir.getChildFile ("full-folder.wav").getChildFile ("take1.wav").replaceWithText ("kept"));
    // Nobody opens the other end of these pipes, so a plain open for reading or writing would wait
    // forever. The tool has to recognise them by their kind before it opens them, or the test
    // hangs.
    ASSERT_EQ (::mkfifo (dir.getChildFile ("pipe.wav").getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_EQ (::mkfifo (dir.getChildFile ("pipe.json").getFullPathName().toRawUTF8(), 0644), 0);
    const auto output = dir.getChildFile ("out.wav");
    const auto path = [this] (const char* name) { return dir.getChildFile (name).getFullPathName(); };

    struct Case
    {
        // The options go before the two paths on the command line. The message is all that stderr
        // holds after "torvo-render: ", without the newline.
        juce::String input;
        juce::StringArray options;
        juce::String output, message;
        int exitCode;
    };
    // The codes follow the kind of problem: 2 for an argument or a sort of input the tool does not
    // take, 3 for an input or state file it cannot read, 4 for a missing bundle and 5 for a place
    // it cannot write to. For numbers, FLOOR=-95 lies below -79.9 and LOW_THRESHOLD=-60 below
    // -48.0, so both are out of range, while "quiet" and "0x10" are refused as no numbers at all.
    const Case cases[] {
        { path ("missing.wav"), {}, output.getFullPathName(), "input " + path ("missing.wav") + ": no such file", 3 },
        { "", {}, output.getFullPathName(), "an empty path names no file", 2 },
        { voice.getFullPathName(), { "--report-json", "" }, output.getFullPathName(), "an empty path names no file", 2 },
        { path ("folder.wav"), {}, output.getFullPathName(), "input " + path ("folder.wav") + ": cannot read it", 3 },
        { notes.getFullPathName(), {}, output.getFullPathName(),
          "input " + notes.getFullPathName() + ": not a supported audio file (WAV, RF64, AIFF, FLAC, Ogg Vorbis, Opus, MP3)", 3 },
        { threeChannels.getFullPathName(), {}, output.getFullPathName(),
          "input " + threeChannels.getFullPathName() + ": 3 channels; mono or stereo expected", 2 },
        { path ("pipe.wav"), {}, output.getFullPathName(),
          "input " + path ("pipe.wav") + ": a pipe or a device; the tool reads files it can seek in, so save the audio to a file first", 2 },
        { voice.getFullPathName(), { "--set", "LOUDNESS=3" }, output.getFullPathName(),
          "unknown parameter 'LOUDNESS'; known: INPUT_GAIN, LOW_GAIN, LOW_THRESHOLD, COMP_THRESHOLD, "
          "COMP_RATIO, COMP_ATTACK, COMP_RELEASE, MAKEUP_GAIN, FLOOR, TRIM", 2 },
        { voice.getFullPathName(), { "--set", "FLOOR=quiet" }, output.getFullPathName(),
          "FLOOR needs Off, Auto, or a number, not 'quiet'", 2 },
        { voice.getFullPathName(), { "--set", "FLOOR=-95" }, output.getFullPathName(),
          "FLOOR must lie within -79.9 .. -20.1, not -95", 2 },
        { voice.getFullPathName(), { "--set", "LOW_THRESHOLD=-60" }, output.getFullPathName(),
          "LOW_THRESHOLD must lie within -48.0 .. -12.0, not -60", 2 },
        { voice.getFullPathName(), { "--set", "MAKEUP_GAIN=loud" }, output.getFullPathName(),
          "MAKEUP_GAIN needs a number, not 'loud'", 2 },
        // Once read as 16 and applied as 0: hex is no plain number.
        { voice.getFullPathName(), { "--set", "LOW_GAIN=0x10" }, output.getFullPathName(),
          "LOW_GAIN needs a number, not '0x10'", 2 },
        { voice.getFullPathName(), { "--set", "COMP_ATTACK=Medium" }, output.getFullPathName(),
          "COMP_ATTACK is one of Fast, Slow, not 'Medium'", 2 },
        { voice.getFullPathName(), { "--preset", "Podcast" }, output.getFullPathName(),
          "unknown preset 'Podcast'; presets: Interview, Narration, Voice-over, Gentle", 2 },
        { voice.getFullPathName(), { "--preset", "Interview", "--preset", "Gentle" }, output.getFullPathName(),
          "--preset is given once", 2 },
        { voice.getFullPathName(), { "--block", "0" }, output.getFullPathName(),
          "--block must be a whole number from 1 to 16384, not '0'", 2 },
        { voice.getFullPathName(), { "--bundle", path ("none.vst3") }, output.getFullPathName(),
          "no plug-in bundle at " + path ("none.vst3"), 4 },
        { voice.getFullPathName(), { "--load-state", notes.getFullPathName() }, output.getFullPathName(),
          "state file " + notes.getFullPathName() + ": not a saved Torvo-One state", 3 },
        { voice.getFullPathName(), {}, path ("no-such-folder/out.wav"),
          "cannot write " + path ("no-such-folder/out.wav") + ": its folder " + path ("no-such-folder") + " does not exist", 5 },
        { voice.getFullPathName(), {}, path ("empty-folder.wav"), "cannot write " + path ("empty-folder.wav") + ": it is a folder", 5 },
        { voice.getFullPathName(), {}, path ("full-folder.wav"), "cannot write " + path ("full-folder.wav") + ": it is a folder", 5 },
        // A reader waiting at a pipe would see it replaced by a file.
        { voice.getFullPathName(), {}, path ("pipe.wav"), "cannot write " + path ("pipe.wav") + ": it is not a regular file", 5 },
        { voice.getFullPathName(), { "--report-json", path ("pipe.json") }, output.getFullPathName(),
          "cannot write " + path ("pipe.json") + ": it is not a regular file", 5 },
        { voice.getFullPathName(), {}, path ("out.mp3"), "the output " + path ("out.mp3") + " must end in .wav or .flac", 2 },
        { voice.getFullPathName(), { "--bits", "32" }, path ("out.flac"), "FLAC holds 16 or 24 bits, not 32", 2 },
        { voice.getFullPathName(), { "--plot", path ("no-such-folder/plot.png") }, output.getFullPathName(),
          "cannot write " + path ("no-such-folder/plot.png") + ": its folder " + path ("no-such-folder") + " does not exist", 5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message.toStdString());
        // Known text is put in place before each run, so a tool that opened its output too early
        // and emptied it would be caught even if it then failed with the right message.
        ASSERT_TRUE (output.replaceWithText ("the previous render"));
        // Taken after the previous render is written, so that out.wav belongs to both listings.
        const auto before = listing (dir);

        juce::StringArray command { tool, "--bundle", bundle };
        command.addArray (c.options);
        // An empty path stays in the list as an argument of its own; the second case relies on
        // that.
        command.addArray ({ c.input, c.output });
        const auto run = runProgram (command);

        EXPECT_EQ (run.exitCode, c.exitCode);
        // The whole text is compared, so a second line or a stray warning on stderr fails the case
        // too.
        EXPECT_EQ (run.err, "torvo-render: " + c.message + "\n");
        EXPECT_EQ (run.out, "");
        EXPECT_EQ (output.loadFileAsString(), "the previous render");
        EXPECT_EQ (listing (dir), before) << "no temporary file left behind, folders as they were";
    }
}

// Nothing the tool writes replaces a file it was given, a file it writes or any audio
// file, whatever path leads there: refused before anything is read or written.
TEST_F (RenderToolTest, NothingItWritesReplacesAnInputAnOutputOrAnAudioFile)
{
    const auto voice = writeSpeech ("voice.wav", 1, 48000.0, 1.0);
    const auto take = writeSpeech ("take.wav", 1, 48000.0, 1.0);
    const auto kept = writeSpeech ("kept.wav", 1, 48000.0, 1.0);
    // Both links lead to voice.wav under names that differ from it. Comparing paths as text would
    // not show that writing to link.wav or report.json overwrites the input.
    ASSERT_TRUE (voice.createSymbolicLink (dir.getChildFile ("link.wav"), true));
    ASSERT_TRUE (voice.createSymbolicLink (dir.getChildFile ("report.json"), true));
    const auto path = [this] (const char* name) { return dir.getChildFile (name).getFullPathName(); };
    // A user's takes under the names the demo writes.
    ASSERT_TRUE (dir.getChildFile ("demo-in").createDirectory());
    ASSERT_TRUE (dir.getChildFile ("demo-out").createDirectory());
    ASSERT_TRUE (take.copyFileTo (dir.getChildFile ("demo-in/speech.wav")));
    ASSERT_TRUE (take.copyFileTo (dir.getChildFile ("demo-out/speech-torvo.wav")));

    struct Case
    {
        // The paths are part of the arguments here, because the cases differ in how many they give
        // and the demo takes none. The exit code is not listed, as it is 2 throughout.
        juce::StringArray arguments;
        juce::String message;
    };
    // The third case reaches its input by way of a folder: an output in --output-dir takes the
    // input's file name, so giving the input's own folder leads back to voice.wav.
    const Case cases[] {
        { { path ("voice.wav"), path ("voice.wav") },
          "the output " + path ("voice.wav") + " is the input " + path ("voice.wav") + "; torvo-render never writes over its input" },
        { { path ("voice.wav"), path ("link.wav") },
          "the output " + path ("link.wav") + " is the input " + path ("voice.wav") + "; torvo-render never writes over its input" },
        { { "--output-dir", dir.getFullPathName(), path ("voice.wav") },
          "the output " + path ("voice.wav") + " is the input " + path ("voice.wav") + "; torvo-render never writes over its input" },
        // The report's name forgotten: the shell's wildcard puts the first take there.
        { { "--output-dir", path ("out"), "--report-json", path ("take.wav"), path ("voice.wav"), path ("kept.wav") },
          "--report-json writes a .json file, not '" + path ("take.wav") + "'" },
        { { "--plot", path ("out.wav"), path ("voice.wav"), path ("out.wav") },
          "--plot writes a .png file, not '" + path ("out.wav") + "'" },
        { { "--report-json", path ("report.json"), path ("voice.wav"), path ("out.wav") },
          "--report-json " + path ("report.json") + " is an input" },
        { { "--plot", path ("picture.png"), "--editor-picture", path ("picture.png"), path ("voice.wav"), path ("out.wav") },
          "--plot and --editor-picture both name " + path ("picture.png") },
        { { "--save-state", path ("kept.wav"), path ("voice.wav"), path ("out.wav") },
          "--save-state would write over the audio file " + path ("kept.wav") },
        { { "--demo-dir", path ("demo-in") },
          path ("demo-in/speech.wav") + " was not made by the demo, which never writes over it; give the demo another folder with --demo-dir" },
        { { "--demo-dir", path ("demo-out") },
          path ("demo-out/speech-torvo.wav") + " was not made by the demo, which never writes over it; give the demo another folder with --demo-dir" },
    };

    // Unlike listing, this takes in the data as well, because an overwritten file keeps its name
    // and would go unnoticed.
    const auto contents = [this]
    {
        juce::StringArray entries;
        for (const auto& entry : juce::RangedDirectoryIterator (dir, true, "*", juce::File::findFilesAndDirectories))
        {
            juce::MemoryBlock data;
            // A folder has no data to load and is entered with its name alone. A link is read
            // through to its target, so a write to voice.wav would show under the links' names
            // too.
            entry.getFile().loadFileAsData (data);
            // Base64 turns whatever bytes a file holds into plain text, so that name and contents
            // fit one string that can be sorted and compared.
            entries.add (entry.getFile().getRelativePathFrom (dir) + " " + data.toBase64Encoding());
        }
        entries.sort (false);
        return entries;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message.toStdString());
        // Taken anew for each case, so a change is put down to the run that made it.
        const auto before = contents();

        juce::StringArray command { tool, "--bundle", bundle };
        command.addArray (c.arguments);
        const auto run = runProgram (command);

        EXPECT_EQ (run.exitCode, 2);
        EXPECT_EQ (run.err, "torvo-render: " + c.message + "\n");
        EXPECT_EQ (contents(), before) << "every file as it was, and no folder made";
    }
}

// The Debian package only recommends what the demo and the editor picture run: without
// them the plug-in still renders, and a run that needs one names the package to install
// before it writes anything.
TEST_F (RenderToolTest, AMissingDemoOrPictureProgramIsNamedWithItsDebianPackage)
{
    const auto voice = writeSpeech ("voice.wav", 1, 48000.0, 1.0);
    const auto path = [this] (const char* name) { return dir.getChildFile (name).getFullPathName(); };

    struct Case
    {
        // The programs in the first list are the ones the tool can find through its PATH in this
        // case; the others count as not installed.
        juce::StringArray installed, arguments;
        int exitCode;
        juce::String message;
    };
    // The last case is the counterpart to the refusals: with neither program to be found, a plain
    // render must still succeed, and its empty message is not compared.
    const Case cases[] {
        { { "Xvfb" }, { "--demo-dir", path ("demo") }, 1,
          "the demo needs espeak-ng, which is not installed: install the Debian package espeak-ng (sudo apt-get install espeak-ng)" },
        { { "espeak-ng" }, { "--demo-dir", path ("demo") }, 1,
          "the demo needs Xvfb, which is not installed: install the Debian package xvfb (sudo apt-get install xvfb)" },
        { {}, { "--demo-dir", path ("demo") }, 1,
          "the demo needs espeak-ng and Xvfb, which are not installed: install the Debian packages espeak-ng and xvfb "
          "(sudo apt-get install espeak-ng xvfb)" },
        { { "espeak-ng" }, { "--editor-picture", path ("editor.png"), voice.getFullPathName(), path ("out.wav") }, 1,
          "--editor-picture needs Xvfb, which is not installed: install the Debian package xvfb (sudo apt-get install xvfb)" },
        { {}, { voice.getFullPathName(), path ("out.wav") }, 0, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" ").toStdString());
        const auto bin = dir.getChildFile ("bin");
        // Emptied for each case, or the links made for the case before would still count as
        // installed.
        ASSERT_TRUE (bin.deleteRecursively() && bin.createDirectory());
        // The folder holds nothing but links to the programs the case allows, so the machine's
        // other programs cannot be found through this PATH.
        for (const auto& program : c.installed)
            ASSERT_TRUE (juce::File ("/usr/bin/" + program).createSymbolicLink (bin.getChildFile (program), true));
        // A leftover would make the checks at the end of the loop fail for a run that wrote
        // nothing. Deleting something that is not there counts as success, so the first round
        // passes as well.
        for (const auto* name : { "demo", "editor.png", "out.wav" })
            ASSERT_TRUE (dir.getChildFile (name).deleteRecursively());

        // env changes the PATH for the tool alone, not for this test. It also looks the tool up
        // with the new PATH, so tool has to be a path with a slash in it and not a bare name.
        juce::StringArray command { "/usr/bin/env", "PATH=" + bin.getFullPathName(), tool, "--bundle", bundle };
        command.addArray (c.arguments);
        const auto run = runProgram (command);

        EXPECT_EQ (run.exitCode, c.exitCode) << run.err;
        if (c.exitCode == 0)
        {
            EXPECT_TRUE (dir.getChildFile ("out.wav").existsAsFile());
            // This run was meant to write its output, so the checks below for an error message and
            // for untouched targets do not apply.
            continue;
        }
        EXPECT_EQ (run.err, "torvo-render: " + c.message + "\n");
        // The three targets are checked whichever of them the case names: with --editor-picture
        // the tool could otherwise render out.wav first and only then find that Xvfb is missing.
        for (const auto* name : { "demo", "editor.png", "out.wav" })
            EXPECT_FALSE (dir.getChildFile (name).exists()) << name;
    }
}
