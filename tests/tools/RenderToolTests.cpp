// The torvo-render program, run as a user runs it, on the bundle of this build.
#include "presets/FactoryPresets.h"
#include "processor/TorvoParameters.h"
#include "tools/RenderToolSupport.h"
#include "tools/SoundFiles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <set>

namespace
{
// JUCE's reader takes over the released stream, and the last argument has the stream deleted too
// when no reader can be made, so it is not left open either way. A file that is not a WAV gives
// null rather than an exception.
std::unique_ptr<juce::AudioFormatReader> openWav (const juce::File& file)
{
    return std::unique_ptr<juce::AudioFormatReader> (juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));
}

// Holds the whole file in memory as floats, with as many channels as the file has. The file has to
// open, since the reader is used at once, so call this only after the render that wrote the file
// has returned 0.
juce::AudioBuffer<float> readAll (const juce::File& file)
{
    const auto reader = openWav (file);
    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

// Samples every second pixel of every second row, which is 400 x 300 points of an 800 x 600
// picture. Colours that fall between are missed, so the count can be too low but not too high,
// which suits the lower limits it is held against.
int distinctColours (const juce::Image& image)
{
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            colours.insert (image.getPixelAt (x, y).getARGB());
    return (int) colours.size();
}

// The printed line that names a file, e.g. "Loudness plot:  /path/loudness.png".
juce::File printedPath (const juce::String& printed, const juce::String& label)
{
    // Callers keep the colon in the label: the loudness table has a row that starts with Output as
    // well, and the colon tells the path's line from it. No match gives an empty File, on which
    // the callers' checks of the path or picture then fail.
    for (const auto& line : juce::StringArray::fromLines (printed))
        if (line.startsWith (label))
            return juce::File (line.fromFirstOccurrenceOf (label, false, false).trim());
    return {};
}
} // namespace

// The demo renders its voice with the preset made for a voice that moves, and beside it
// with the defaults and each other preset, each into a file of its own.
TEST_F (RenderToolTest, DemoOnATerminalShowsProgressPrintsItsFilesAndComparesThePresets)
{
    // On the pseudo-terminal both streams arrive in out, so a failure shows that text and not err.
    const auto run = runOnTerminal ({ tool, "--bundle", bundle, "--demo-dir", dir.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.out;
    EXPECT_TRUE (run.out.contains ("Rendering [")) << "a progress bar on a terminal";
    EXPECT_TRUE (run.out.contains ("] 100%"));

    const auto input = loudnessRow (run.out, "Input");
    const auto output = loudnessRow (run.out, "Output");
    // The margin is 3 LU: with an input range of 13.5 the output has to come out below 10.5.
    EXPECT_LT (output.range, input.range - 3.0) << "the leveller evens out the phrases";

    const auto outputWav = printedPath (run.out, "Output:");
    const auto plot = juce::ImageFileFormat::loadFrom (printedPath (run.out, "Loudness plot:"));
    const auto editor = juce::ImageFileFormat::loadFrom (printedPath (run.out, "Editor picture:"));
    EXPECT_EQ (outputWav, dir.getChildFile ("speech-torvo.wav"));
    EXPECT_GT (outputWav.getSize(), 1000000) << "about 20 s of audio";

    const auto narration = loudnessRow (run.out, "Narration");
    // Exact comparison works because both figures are read back from printed decimals, and the
    // same digits parse to the same double.
    EXPECT_EQ (narration.integrated, output.integrated) << "the output is Narration's";
    EXPECT_EQ (narration.range, output.range);
    EXPECT_LT (output.range, loudnessRow (run.out, "defaults").range - 3.0) << "the preset evens more than the defaults";
    for (const auto* name : { "defaults", "Interview", "Voice-over", "Gentle" })
    {
        SCOPED_TRACE (name);
        // Unlike the comparison with the defaults above, this asks for no margin: each setting
        // only has to narrow the range at all.
        EXPECT_LT (loudnessRow (run.out, name).range, input.range);
        const auto rendered = printedPath (run.out, juce::String (name) + ":");
        EXPECT_EQ (rendered.getParentDirectory(), dir);
        // Equal sizes stand in for equal length and format, without decoding either file.
        EXPECT_EQ (rendered.getSize(), outputWav.getSize());
    }
    ASSERT_TRUE (plot.isValid());
    ASSERT_TRUE (editor.isValid());
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 800, 600));
    // Artwork, meters and the history graph, not an empty or black window.
    EXPECT_GT (distinctColours (editor), 500);
    EXPECT_GT (distinctColours (plot), 20);

    // With a setting of the user's own, the demo renders that alone.
    const auto own = runProgram ({ tool, "--bundle", bundle, "--preset", "Gentle", "--demo-dir", dir.getChildFile ("own").getFullPathName() });
    ASSERT_EQ (own.exitCode, 0) << own.err;
    EXPECT_FALSE (own.out.contains ("each preset")) << own.out;
    // The folder is a new one below dir, so a file of the first demo cannot be taken for one of
    // this run.
    EXPECT_FALSE (dir.getChildFile ("own").getChildFile ("speech-defaults.wav").exists());

    // A second demo in the folder replaces the first one's files: it gets past that
    // check, and no further with no plug-in to load.
    const auto again = runProgram ({ tool, "--bundle", dir.getChildFile ("none.vst3").getFullPathName(),
                                     "--demo-dir", dir.getFullPathName() });
    EXPECT_EQ (again.exitCode, 4) << again.err;
}

// Renders one input with the defaults and then once for each case, and holds the change of one
// printed figure against a window. Both sides come from the same program and input, so the test
// depends on the direction and rough size of a change, not on absolute loudness.
TEST_F (RenderToolTest, SettingsMoveTheOutputTheExpectedWay)
{
    const auto input = writeSpeech ("voice.wav", 2, 48000.0, 16.0);
    const auto plain = render ({}, input, dir.getChildFile ("plain.wav"));
    ASSERT_EQ (plain.exitCode, 0) << plain.err;
    const auto reference = loudnessRow (plain.out, "Output");

    struct Case
    {
        juce::StringArray settings;
        // A pointer to member lets each row of the table say which figure of the loudness row it
        // is about.
        double LoudnessRow::* figure;
        double lowest, highest; // the change from the default render: a direction, with room
    };
    // With a default output of -22.1 LUFS, for example, MAKEUP_GAIN=6 has to print a figure from
    // -16.4 to -15.8. The windows for the range also fix the sign: LOW_GAIN=18 must narrow it and
    // LOW_GAIN=0 must widen it.
    const Case cases[] {
        { { "MAKEUP_GAIN=6" }, &LoudnessRow::integrated, 5.7, 6.3 },
        { { "INPUT_GAIN=-6" }, &LoudnessRow::integrated, -7.0, -3.0 },
        { { "LOW_GAIN=18" }, &LoudnessRow::range, -6.0, -0.5 },
        { { "LOW_GAIN=0" }, &LoudnessRow::range, 0.5, 6.0 },
        { { "COMP_THRESHOLD=-30", "COMP_RATIO=Limiter" }, &LoudnessRow::range, -15.0, -5.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.settings.joinIntoString (" ").toStdString());
        juce::StringArray options;
        // Each setting gets a --set of its own, so the last case becomes four arguments.
        for (const auto& s : c.settings)
            options.addArray ({ "--set", s });

        // The cases write to the same set.wav one after another; only the printed figures are
        // used, not the file.
        const auto run = render (options, input, dir.getChildFile ("set.wav"));
        ASSERT_EQ (run.exitCode, 0) << run.err;
        const auto change = loudnessRow (run.out, "Output").*c.figure - reference.*c.figure;
        EXPECT_GE (change, c.lowest);
        EXPECT_LE (change, c.highest);
    }
}

// A preset is its values, and a --set overrides one of them wherever it stands.
TEST_F (RenderToolTest, APresetRendersAsItsValuesWithSetOverridingOne)
{
    const auto input = writeSpeech ("voice.wav", 2, 48000.0, 4.0);
    const auto* interview = findFactoryPreset ("Interview");
    ASSERT_NE (interview, nullptr);
    juce::StringArray spelledOut;
    // The preset's values are in the order of TorvoParameters::allIds, so index i pairs a value
    // with its ID. Changing one order without the other would give values to the wrong parameters
    // here.
    for (size_t i = 0; i < interview->values.size(); ++i)
        spelledOut.addArray ({ "--set", juce::String (TorvoParameters::allIds[i]) + "=" + interview->values[i] });
    // This comes after the preset's own values, so of two settings for the same ID the later one
    // has to count.
    spelledOut.addArray ({ "--set", "MAKEUP_GAIN=3" });

    struct Run
    {
        juce::StringArray options;
        // The name expected in the report, void for the run that gives its values one by one and
        // names no preset.
        juce::var preset;
    };
    // The two preset runs differ in spelling and order: a lower-case name as a separate argument
    // after which --set follows, and the form with an equals sign behind the --set. The report has
    // to give the name as Interview for both.
    const Run runs[] {
        { spelledOut, {} },
        { { "--preset", "interview", "--set", "MAKEUP_GAIN=3" }, "Interview" },
        { { "--set", "MAKEUP_GAIN=3", "--preset=Interview" }, "Interview" },
    };

    juce::MemoryBlock firstOutput;
    juce::var firstSettings;
    for (const auto& r : runs)
    {
        SCOPED_TRACE (r.options.joinIntoString (" ").toStdString());
        const auto output = dir.getChildFile ("out.wav");
        const auto report = dir.getChildFile ("report.json");
        // The path is the same for each run, so an output left from the run before could otherwise
        // pass for this one's.
        output.deleteFile();
        auto options = r.options;
        options.addArray ({ "--report-json", report.getFullPathName() });
        const auto run = render (options, input, output);
        ASSERT_EQ (run.exitCode, 0) << run.err;

        auto settings = juce::JSON::parse (report)["files"][0]["settings"];
        EXPECT_EQ (settings["preset"], r.preset);
        // The report gives the value as the parameter's own text, so the 3 of the command line
        // comes back as 3.0.
        EXPECT_EQ (settings["MAKEUP_GAIN"], "3.0");
        // The preset's name is the one entry that rightly differs between the runs, so it goes
        // before the settings are compared as text.
        settings.getDynamicObject()->removeProperty ("preset");
        juce::MemoryBlock audio;
        ASSERT_TRUE (output.loadFileAsData (audio));
        // An empty firstOutput marks the first pass, whose file and settings become the reference
        // for the other two.
        if (firstOutput.isEmpty())
        {
            firstOutput = audio;
            firstSettings = settings;
            continue;
        }
        // This compares the whole files byte by byte, headers included, so there is no tolerance
        // for rounding.
        EXPECT_TRUE (audio == firstOutput) << "the same samples as the values set one by one";
        EXPECT_EQ (juce::JSON::toString (settings), juce::JSON::toString (firstSettings));
    }
}

// Covers the four pairs of channel count and rate with a block size of 300, and compares the
// output's header with the input's.
TEST_F (RenderToolTest, MonoAndStereoAtBothRatesComeOutAsLongAsTheyWentIn)
{
    for (const auto channels : { 1, 2 })
        for (const auto rate : { 44100.0, 96000.0 })
        {
            const auto name = juce::String (channels) + "ch-" + juce::String ((int) rate);
            SCOPED_TRACE (name.toStdString());
            // Not a whole number of blocks, so the last block is a short one.
            const auto input = writeSpeech (name + ".wav", channels, rate, 3.3);
            const auto output = dir.getChildFile (name + "-out.wav");

            const auto run = render ({ "--block", "300" }, input, output);
            ASSERT_EQ (run.exitCode, 0) << run.err;
            // runProgram sends stderr to a file, so the program sees no terminal there, and even
            // one line of progress would fail this.
            EXPECT_EQ (run.err, "") << "no progress bar or chatter when stderr is not a terminal";

            const auto in = openWav (input);
            const auto out = openWav (output);
            ASSERT_NE (out, nullptr);
            // Neither filling up the last block nor a tail of the effect may show in the length.
            EXPECT_EQ (out->lengthInSamples, in->lengthInSamples);
            EXPECT_EQ (out->numChannels, in->numChannels);
            EXPECT_EQ (out->sampleRate, rate);
            // The input was written with 24 bits, so the output's 32-bit float format is the
            // renderer's choice and not a copy of the input's.
            EXPECT_EQ (out->bitsPerSample, 32u);
            EXPECT_TRUE (out->usesFloatingPointData);
        }
}

// Renders the same input three times: with settings that are saved as a state in the same run,
// with that state loaded, and with the defaults. The first two have to match sample for sample.
// The third guards against an empty success, since a tool that ignored both the settings and the
// state would also give two equal files.
TEST_F (RenderToolTest, SavedStateGivesTheSameRenderAsTheSettingsItWasSavedWith)
{
    const auto input = writeSpeech ("voice.wav", 2, 48000.0, 6.0);
    const auto state = dir.getChildFile ("levelled.state");

    ASSERT_EQ (render ({ "--set", "LOW_GAIN=15", "--set", "COMP_RATIO=Hard", "--save-state", state.getFullPathName() },
                       input, dir.getChildFile ("set.wav")).exitCode, 0);
    ASSERT_EQ (render ({ "--load-state", state.getFullPathName() }, input, dir.getChildFile ("loaded.wav")).exitCode, 0);
    ASSERT_EQ (render ({}, input, dir.getChildFile ("plain.wav")).exitCode, 0);

    const auto set = readAll (dir.getChildFile ("set.wav"));
    const auto loaded = readAll (dir.getChildFile ("loaded.wav"));
    const auto plain = readAll (dir.getChildFile ("plain.wav"));
    // The loops below index both buffers by the size of set, so the lengths have to agree before
    // they start.
    ASSERT_EQ (loaded.getNumSamples(), set.getNumSamples());

    auto differsFromPlain = false;
    for (int c = 0; c < set.getNumChannels(); ++c)
        for (int i = 0; i < set.getNumSamples(); ++i)
        {
            // ASSERT ends the test at the first sample that differs, where EXPECT could report
            // hundreds of thousands of them.
            ASSERT_EQ (loaded.getSample (c, i), set.getSample (c, i)) << "channel " << c << ", sample " << i;
            differsFromPlain = differsFromPlain || set.getSample (c, i) != plain.getSample (c, i);
        }
    EXPECT_TRUE (differsFromPlain);
}

// A state file is read as a host would restore it, and as strictly as --set is checked:
// a .vstpreset of this plug-in is a state too, odd values are named with what the
// plug-in took, and a file far larger than any state is not read.
TEST_F (RenderToolTest, LoadedStatesAndPresetsAreCheckedAndOddValuesNamed)
{
    const auto input = writeSpeech ("voice.wav", 1, 48000.0, 1.0);
    // Wraps XML in the binary layout that JUCE uses for a plug-in's state: a four-byte mark, a
    // 32-bit little-endian length and the text with a closing zero, which the length counts here.
    // The text "ab" would give a length of 3 and a block of 11 bytes.
    const auto stateFile = [this] (const char* name, const juce::String& text)
    {
        juce::MemoryOutputStream block;
        block.write ("VC2!", 4);
        block.writeInt ((int) text.getNumBytesAsUTF8() + 1);
        block.write (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
        const auto file = dir.getChildFile (name);
        file.replaceWithData (block.getData(), block.getDataSize());
        return file;
    };
    // Three of these values have to be named on stderr: one above its range, one that is no number
    // and one past the end of a list of choices. The other two are taken without a message, 3.04
    // as 3.0 and -80 as Off.
    const auto odd = stateFile ("odd.state", R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMS>)"
                                             R"(<PARAM id="LOW_GAIN" value="99"/><PARAM id="INPUT_GAIN" value="nan"/>)"
                                             R"(<PARAM id="COMP_RATIO" value="7"/><PARAM id="MAKEUP_GAIN" value="3.04"/>)"
                                             R"(<PARAM id="FLOOR" value="-80"/></PARAMS>)");
    const auto interview = juce::File (TORVO_VST3_PRESETS_DIR).getChildFile ("Interview.vstpreset");
    juce::MemoryBlock preset;
    ASSERT_TRUE (interview.loadFileAsData (preset));
    // A .vstpreset starts with a four-byte mark and a four-byte version, so the 32 characters of
    // the class ID begin at byte 8. The changed bytes stay in preset, from which the expected
    // message below quotes the ID.
    static_cast<char*> (preset.getData())[8] ^= 1; // one character of the class ID
    const auto foreign = dir.getChildFile ("foreign.vstpreset");
    ASSERT_TRUE (foreign.replaceWithData (preset.getData(), preset.getSize()));
    const auto huge = dir.getChildFile ("huge.state");
    ASSERT_TRUE (huge.replaceWithData (juce::MemoryBlock (2 * 1024 * 1024, true).getData(), 2 * 1024 * 1024));
    // Well-formed, but with more elements than the plug-in takes from a state: it ignores it.
    const auto refused = stateFile ("refused.state", R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMS><PARAM id="LOW_GAIN" value="9"/>)"
                                                     + juce::String::repeatedString ("<a/>", 300) + "</PARAMS>");

    struct Case
    {
        juce::File state;
        int exitCode;
        // Compared with the whole of stderr, so an empty text means that the run has to be silent.
        juce::String err;
        std::map<juce::String, juce::String> settings; // as the report gives them
    };
    const auto prefix = [] (const juce::File& file) { return "torvo-render: state file " + file.getFullPathName() + ": "; };
    // Odd values are no failure: that run still exits with 0 and renders with what the plug-in
    // took. The three files that are refused as a whole exit with 3, and their settings are empty
    // because no report is read for them.
    const Case cases[] {
        { interview, 0, "", { { "LOW_GAIN", "12.0" }, { "COMP_RATIO", "Hard" }, { "COMP_RELEASE", "Slow" }, { "FLOOR", "Auto" } } },
        { odd, 0,
          prefix (odd) + "LOW_GAIN '99' is out of its range; the plug-in took 18.0\n"
              + prefix (odd) + "INPUT_GAIN 'nan' is not a number; the plug-in took 0.0\n"
              + prefix (odd) + "COMP_RATIO '7' is out of its range; the plug-in took Limiter\n",
          { { "LOW_GAIN", "18.0" }, { "COMP_RATIO", "Limiter" }, { "MAKEUP_GAIN", "3.0" }, { "FLOOR", "Off" } } },
        { foreign, 3, prefix (foreign) + "a .vstpreset of another plug-in (class " + juce::String (static_cast<const char*> (preset.getData()) + 8, 32)
                          + "), not of Torvo-One\n", {} },
        { huge, 3, prefix (huge) + juce::File::descriptionOfSizeInBytes (huge.getSize()) + ", far larger than any Torvo-One state; not read\n", {} },
        { refused, 3, prefix (refused) + "not a saved Torvo-One state\n", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.state.getFileName());
        const auto report = dir.getChildFile ("report.json");
        // The report's path is shared by the cases, so an old one must not be there to be read in
        // place of a missing one.
        report.deleteFile();
        const auto run = render ({ "--load-state", c.state.getFullPathName(), "--report-json", report.getFullPathName() },
                                 input, dir.getChildFile ("out.wav"));
        EXPECT_EQ (run.exitCode, c.exitCode);
        EXPECT_EQ (run.err, c.err);
        if (c.exitCode != 0)
            continue;
        const auto settings = juce::JSON::parse (report)["files"][0]["settings"];
        // Checks only the settings a case lists; others in the report may have any value.
        for (const auto& [id, value] : c.settings)
            EXPECT_EQ (settings[id.toRawUTF8()].toString(), value) << id;
    }
}

// The legend sits above the plot: where the voice is loudest, at the top right, the
// curves are seen.
TEST_F (RenderToolTest, TheLoudnessPlotsLegendCoversNoCurve)
{
    auto audio = speechLikeSignal (1, 48000.0, 16.0);
    // A factor of 0.05 lowers the first half by about 26 dB, so the loudest part of the curves
    // lies at the right of the plot, where a legend in the top right corner would cover them.
    audio.applyGain (0, 0, audio.getNumSamples() / 2, 0.05f);
    const auto input = dir.getChildFile ("louder-at-the-end.wav");
    writeSound (input, SF_FORMAT_WAV | SF_FORMAT_FLOAT, audio, 48000.0);
    const auto plotFile = dir.getChildFile ("plot.png");
    ASSERT_EQ (render ({ "--plot", plotFile.getFullPathName() }, input, dir.getChildFile ("out.wav")).exitCode, 0);
    const auto plot = juce::ImageFileFormat::loadFrom (plotFile);
    ASSERT_TRUE (plot.isValid());

    // Each column of the last seconds shows a curve somewhere.
    const juce::Colour curves[] { juce::Colour (0xff8a99ad), juce::Colour (0xffe8681c) };
    int columnsWithoutCurve = 0;
    for (int x = 700; x < 950; ++x)
    {
        auto seen = false;
        // Only a pixel of exactly one of the two curve colours counts, so a blended edge does not.
        // The scan of a column stops at the first row with such a pixel, and either curve is
        // enough.
        for (int y = 0; y < plot.getHeight() && ! seen; ++y)
            for (const auto colour : curves)
                seen = seen || plot.getPixelAt (x, y).getARGB() == colour.getARGB();
        columnsWithoutCurve += seen ? 0 : 1;
    }
    EXPECT_EQ (columnsWithoutCurve, 0);
}
