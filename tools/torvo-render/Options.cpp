/*
 * Turns the command line into an Options value and holds the help text. A single loop in
 * parseOptions reads the arguments through ArgumentReader, and small parsers check each value by
 * itself. Rules that involve several options wait until the loop has ended, so options may come in
 * any order. Every refusal goes through badArgument, which throws, so a returned Options has
 * passed all of these checks. Parameter IDs and their values are not checked here, only that both
 * are present.
 */
#include "Options.h"

#include "PlainNumber.h"
#include "ToolError.h"
#include "presets/FactoryPresets.h"
#include "processor/TorvoParameters.h"

namespace
{
// Being noreturn, it lets callers go on as if the check had passed: parsePreset dereferences its
// pointer right after the null test.
[[noreturn]] void badArgument (const juce::String& message)
{
    throw ToolError (ExitCode::badArguments, message.toStdString());
}

// Takes the value of "--name value" or "--name=value".
class ArgumentReader
{
public:
    // Keeps a reference, so the array must outlive the reader.
    explicit ArgumentReader (const juce::StringArray& a) : args (a) {}

    bool done() const { return index >= args.size(); }
    // Call only when done() is false; past the end JUCE's StringArray gives an empty string
    // instead of failing.
    juce::String next() { return args[index++]; }

    // Without an inline value this consumes the next argument, even one that starts with a dash.
    // That is what makes "--target-lufs -16" work. An empty inline value counts as none.
    juce::String valueOf (const juce::String& option, const juce::String& inlineValue)
    {
        if (inlineValue.isNotEmpty())
            return inlineValue;
        if (done())
            badArgument (option + " needs a value");
        return next();
    }

private:
    const juce::StringArray& args;
    int index = 0;
};

int wholeNumberWithin (const juce::String& option, const juce::String& text, int lowest, int highest)
{
    // getIntValue would read "12ab" as 12, so the text itself is checked as well. Digits only
    // rules out signs and spaces, and the limit of six characters keeps the number well within an
    // int: "000512" passes as 512, "0000512" is refused.
    const auto value = text.getIntValue();
    if (text.isEmpty() || text.length() > 6 || ! text.containsOnly ("0123456789") || value < lowest || value > highest)
        badArgument (option + " must be a whole number from " + juce::String (lowest) + " to " + juce::String (highest)
                     + ", not '" + text + "'");
    return value;
}

double numberWithin (const juce::String& option, const juce::String& text, double lowest, double highest)
{
    // plainNumber yields nothing for text it does not accept. Both limits are themselves allowed,
    // so 0 is a valid --target-lufs.
    const auto value = plainNumber (text);
    if (! value || *value < lowest || *value > highest)
        badArgument (option + " must be a number from " + juce::String (lowest, 1) + " to " + juce::String (highest, 1)
                     + ", not '" + text + "'");
    return *value;
}

int parseBits (const juce::String& text)
{
    // Compared as text, so "16.0" or "024" is refused and the conversion below cannot meet
    // anything but these three. Whether the size suits the output's container is not decided here.
    if (text != "16" && text != "24" && text != "32")
        badArgument ("--bits is 16, 24 or 32, not '" + text + "'");
    return text.getIntValue();
}

ParameterSetting parseSetting (const juce::String& text)
{
    // Splits at the first "=" and trims both sides: "LOW_GAIN = 12" gives LOW_GAIN and 12, while
    // "A=b=c" gives A and "b=c".
    const auto id = text.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto value = text.fromFirstOccurrenceOf ("=", false, false).trim();

    if (! text.contains ("=") || id.isEmpty() || value.isEmpty())
        badArgument ("--set expects ID=VALUE, not '" + text + "'");
    return { id, value };
}

// The result refers to the preset that findFactoryPreset found, not to a copy, and parseOptions
// keeps its address until the loop has ended.
const FactoryPreset& parsePreset (const juce::String& name)
{
    const auto* preset = findFactoryPreset (name);
    if (preset == nullptr)
        badArgument ("unknown preset '" + name + "'; presets: " + factoryPresetNames().joinIntoString (", "));
    return *preset;
}

} // namespace

std::vector<ParameterSetting> presetSettings (const FactoryPreset& preset)
{
    // Values are matched to IDs by position alone, so a preset must list its values in the order
    // of TorvoParameters::allIds and hold no more of them than there are IDs.
    std::vector<ParameterSetting> settings;
    for (size_t i = 0; i < preset.values.size(); ++i)
        settings.push_back ({ TorvoParameters::allIds[i], preset.values[i] });
    return settings;
}

Options parseOptions (const juce::StringArray& args, const juce::File& workingDir)
{
    Options options;
    juce::StringArray positional;
    // Kept apart from the options until the loop ends, since a delivery target is built from both
    // and either may come first.
    std::optional<double> targetLufs, maxTruePeak;
    const FactoryPreset* preset = nullptr;
    // Set by --format whatever its value, so that even a spelled-out "--format wav" is refused for
    // a single output below.
    auto formatGiven = false;
    ArgumentReader reader (args);
    // An empty text would name the working folder.
    const auto path = [&] (const juce::String& text)
    {
        if (text.isEmpty())
            badArgument ("an empty path names no file");
        // A relative path is resolved against the working folder; an absolute one is taken as it
        // is.
        return workingDir.getChildFile (text);
    };

    while (! reader.done())
    {
        const auto arg = reader.next();
        const auto name = arg.upToFirstOccurrenceOf ("=", false, false);
        // Only the first "=" splits, so "--set=LOW_GAIN=12" gives the name "--set" and the value
        // "LOW_GAIN=12". Options without a value are compared with the whole argument instead,
        // which makes "--dual-mono=yes" an unknown option. A lone "-" counts as a positional
        // argument.
        const auto inlineValue = arg.fromFirstOccurrenceOf ("=", false, false);

        if (arg == "-h" || arg == "--help")
            options.help = true;
        else if (name == "--bundle")
            options.bundle = path (reader.valueOf (name, inlineValue));
        else if (name == "--block")
            // Hosts use blocks from a few samples up to a few thousand.
            options.blockSize = wholeNumberWithin (name, reader.valueOf (name, inlineValue), 1, 16384);
        else if (name == "--preset")
        {
            // The pointer doubles as the mark that a preset was already given.
            if (preset != nullptr)
                badArgument ("--preset is given once");
            preset = &parsePreset (reader.valueOf (name, inlineValue));
        }
        else if (name == "--set")
            options.settings.push_back (parseSetting (reader.valueOf (name, inlineValue)));
        else if (name == "--load-state")
            options.loadState = path (reader.valueOf (name, inlineValue));
        else if (name == "--save-state")
            options.saveState = path (reader.valueOf (name, inlineValue));
        else if (name == "--plot")
            options.plot = path (reader.valueOf (name, inlineValue));
        else if (name == "--editor-picture")
            options.editorPicture = path (reader.valueOf (name, inlineValue));
        else if (name == "--output-dir")
            options.outputDir = path (reader.valueOf (name, inlineValue));
        else if (name == "--format")
        {
            options.format = reader.valueOf (name, inlineValue);
            formatGiven = true;
            if (options.format != "wav" && options.format != "flac")
                badArgument ("--format is wav or flac, not '" + options.format + "'");
        }
        else if (name == "--bits")
            options.bits = parseBits (reader.valueOf (name, inlineValue));
        else if (name == "--jobs")
            options.jobs = wholeNumberWithin (name, reader.valueOf (name, inlineValue), 1, 64);
        else if (name == "--target-lufs")
            targetLufs = numberWithin (name, reader.valueOf (name, inlineValue), -60.0, 0.0);
        else if (name == "--max-true-peak")
            maxTruePeak = numberWithin (name, reader.valueOf (name, inlineValue), -20.0, 0.0);
        else if (name == "--report-json")
            options.reportJson = path (reader.valueOf (name, inlineValue));
        else if (arg == "--dual-mono")
            options.dualMono = true;
        else if (arg == "--no-dither")
            options.dither = false;
        else if (name == "--demo-dir")
            options.demoDir = path (reader.valueOf (name, inlineValue));
        else if (arg.startsWith ("-") && arg != "-")
            badArgument ("unknown option '" + arg + "' (see --help)");
        else
            positional.add (arg);
    }

    // The preset's values go in front and the --set values behind them, wherever --preset stood on
    // the command line. With "--set LOW_GAIN=12 --preset Interview" the list holds LOW_GAIN twice,
    // the user's 12 last, so overriding relies on the settings being applied in list order.
    if (preset != nullptr)
    {
        options.preset = preset->name;
        auto settings = presetSettings (*preset);
        settings.insert (settings.end(), options.settings.begin(), options.settings.end());
        options.settings = std::move (settings);
    }
    // The ceiling only limits the delivery gain, and without a target there is no such gain.
    if (maxTruePeak && ! targetLufs)
        badArgument ("--max-true-peak goes with --target-lufs");
    // The default ceiling comes from DeliveryTarget itself. The help text spells it out as -1.0
    // dBTP, so a change there has to be repeated in helpText().
    if (targetLufs)
        options.delivery = DeliveryTarget { *targetLufs, maxTruePeak.value_or (DeliveryTarget().maxTruePeakDb) };

    // In a batch all positional arguments are inputs, and the function returns from this branch.
    // The single-file rules further down therefore never see a batch, and options.input and
    // options.output are not set here.
    if (options.isBatch())
    {
        if (positional.isEmpty())
            badArgument ("--output-dir needs at least one input: torvo-render --output-dir DIR INPUT...");
        // An unset path equals an empty juce::File, so any other value means that the option was
        // given.
        for (const auto& file : { options.saveState, options.plot, options.editorPicture, options.demoDir })
            if (file != juce::File())
                badArgument ("--save-state, --plot, --editor-picture and --demo-dir are for one file, not a batch");
        for (const auto& input : positional)
            options.inputs.add (path (input));
        return options;
    }
    // --jobs accepts 1 to 64, so 0 can only mean that it was not given.
    if (formatGiven || options.jobs != 0)
        badArgument ("--format and --jobs are for a batch (--output-dir); one output's format follows its extension");
    // No positional argument at all is not an error: input and output then stay unset, which
    // leaves room for the demo.
    if (positional.size() == 1)
        badArgument ("missing the output file: torvo-render INPUT OUTPUT");
    if (positional.size() > 2)
        badArgument ("unexpected argument '" + positional[2] + "'");
    if (positional.size() == 2)
    {
        // Tested only when both files are named; without them --demo-dir is accepted.
        if (options.demoDir != juce::File())
            badArgument ("--demo-dir is for the demo, which takes no input file");
        options.input = path (positional[0]);
        options.output = path (positional[1]);
    }

    return options;
}

juce::String helpText()
{
    // In a raw string line breaks and backslashes appear as typed, and a closing parenthesis
    // followed by a double quote ends it. That is used once on purpose, to insert the preset names
    // from the table. The ranges and defaults are typed by hand, so a changed limit in
    // parseOptions, such as the 16, 24 or 32 of --bits, must be changed here too.
    return R"(Usage: torvo-render [options] INPUT OUTPUT.wav|OUTPUT.flac
       torvo-render [options] --output-dir DIR INPUT...   (many files at once)
       torvo-render [options]                              (the spoken-word demo)

Renders audio files through the Torvo-One VST3 plug-in, hosted as a DAW hosts it,
and prints the loudness before and after (EBU R128: integrated loudness, loudness
range, true peak). Input: WAV (16/24/32-bit integer, 32/64-bit float, extensible,
RF64), AIFF, FLAC, Ogg Vorbis, Opus or MP3, mono or stereo, any sample rate. Output:
WAV (32-bit float unless --bits says otherwise) or FLAC (24-bit unless --bits says
otherwise), by the output's extension, with the input's channels, rate and length.
An input that ends before its header says is rendered as far as it goes, with a
warning; one that holds no audio, or is damaged before its end, is refused.

Without INPUT, makes a spoken-word test file with espeak-ng (phrases at uneven
levels, with pauses), renders it with the Narration preset, made for a voice that
moves, and writes the output, a loudness plot and a picture of the plug-in's editor
into the demo folder; then renders it with the defaults and each other preset
beside it and compares them all. With --preset, --set or --load-state it renders
that alone.

Options:
  --preset NAME          start from a factory preset (each --set then overrides a
                           single value): )" + factoryPresetNames().joinIntoString (", ") + R"(
  --set ID=VALUE         set a parameter before rendering; repeatable. IDs and values:
                           INPUT_GAIN -12..12, LOW_GAIN 0..18, LOW_THRESHOLD -48..-12,
                           COMP_THRESHOLD -48..0, MAKEUP_GAIN -12..12 (dB, plain
                           decimal numbers); COMP_RATIO Soft|Hard|Limiter,
                           COMP_ATTACK Fast|Slow, COMP_RELEASE Fast|Slow;
                           FLOOR Off|Auto or -79.9..-20.1 (dB); TRIM Off|Auto (Auto
                           brings the voice's own level to the one the thresholds
                           are set for, so that a setting works at any recording level)
  --load-state FILE      start from a state saved with --save-state or a .vstpreset of
                           Torvo-One (--preset and --set still apply); a value in it
                           out of range or not a number is named, with what was taken
  --save-state FILE      save the plug-in's state block after the render
  --bits 16|24|32        sample size of the output (32 is float, WAV only); 16 bits
                           get TPDF dither, as sox adds, so that quiet passages keep
                           no distortion of their own
  --no-dither            write 16 bits without dither
  --output-dir DIR       render every INPUT into DIR under its own name, each with a
                           plug-in instance of its own; a file that fails is reported
                           and the others go on; a table at the end, one row per file
  --format wav|flac      the outputs' format with --output-dir (default wav)
  --jobs N               files rendered at once with --output-dir (default: one per core)
  --target-lufs L        after the plug-in, one static gain brings each output to L LUFS
                           integrated (podcasts: -16 stereo, -19 mono; broadcast: -23),
                           unless its true peak would pass --max-true-peak: then the gain
                           stops there and the target is reported as missed, and by how much
  --max-true-peak P      the true-peak ceiling for --target-lufs (default -1.0 dBTP)
  --dual-mono            measure a mono file as heard from two loudspeakers, 3 dB louder
                           than ITU-R BS.1770's one channel, which is the default
  --report-json FILE     per file: loudness in and out, delivery gain, preset, settings,
                           duration, render speed, whether it was dithered, and the
                           samples clipped at full scale or read or written as 0 for not
                           being numbers, as JSON
  --plot FILE.png        draw short-term loudness over time, input and output
  --editor-picture FILE.png
                         picture of the plug-in's editor at the end of the render,
                         drawn by the plug-in on a private Xvfb display; the last
                         16 seconds are rendered in real time to fill its history
  --block N              host block size in samples (default 512)
  --bundle PATH          the Torvo-One.vst3 to load (default: the first found in
                           ~/.vst3, <prefix>/lib/vst3 beside this program,
                           /usr/local/lib/vst3, /usr/lib/vst3)
  --demo-dir DIR         where the demo writes its files (default: ./torvo-demo); it
                           replaces its own files there, never audio it did not make
  -h, --help             show this text

Exit codes: 0 done, 1 other failure, 2 bad arguments or parameter values, or an
input the tool does not take (more than two channels, a pipe, --target-lufs or --plot
at a rate without loudness), 3 input or state not found, not audio or damaged,
4 plug-in bundle missing or not loadable, 5 an output cannot be written,
129/130/143 stopped by SIGHUP/SIGINT/SIGTERM. A batch exits with the code of its
first failed file in input order. Outputs are written
whole or not at all; a stopped run removes its unfinished files, and a stopped batch
still prints its table and writes its report, the files it had not finished marked as
not rendered.

Examples:
  torvo-render --set LOW_GAIN=12 --set COMP_RATIO=Hard --plot voice.png \
      voice.wav voice-levelled.wav
  torvo-render --preset Interview --set MAKEUP_GAIN=3 interview.wav interview-levelled.wav
  torvo-render --bits 24 interview.mp3 interview-levelled.flac
  torvo-render --output-dir levelled --format flac --jobs 2 episodes/*.wav
  torvo-render --target-lufs -16 --max-true-peak -1.5 episode.flac episode-16.wav
  torvo-render --output-dir out --report-json out/report.json takes/*.flac
)";
}
