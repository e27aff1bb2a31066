// The renderer's own true-peak measurement against libebur128's.
#include "tools/RenderToolSupport.h"
#include "tools/SoundFiles.h"

#include <cmath>
#include <functional>
#include <utility>

namespace
{
using Signal = std::function<float (int sample, double sampleRate)>;

struct SignalCase
{
    const char* name;
    Signal signal;
};

// The amplitude is 0.5, about -6 dB, which leaves room for a peak between samples without passing
// full scale.
float sine (double hz, double phase, int sample, double sampleRate)
{
    return (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * hz * sample / sampleRate + phase));
}

// The first two frequencies are fractions of the rate, so their samples fall on the same phases at
// each rate. In quarter-45 the samples are all about 0.354 in size while the wave reaches 0.5, so
// a meter that looks at samples alone fails. The clipped one drives the sine to 4 and cuts it at
// 1, which gives flat tops with steep edges.
const SignalCase signals[] {
    { "near-eighth", [] (int i, double rate) { return sine (rate * 0.127, 0.3, i, rate); } },
    // Every sample falls 45 degrees away from a crest: the peaks lie between samples, 3 dB up.
    { "quarter-45", [] (int i, double rate) { return sine (rate / 4.0, juce::MathConstants<double>::pi / 4.0, i, rate); } },
    { "clipped-square", [] (int i, double rate) { return juce::jlimit (-1.0f, 1.0f, 8.0f * sine (997.0, 0.0, i, rate)); } },
    { "silence", [] (int, double) { return 0.0f; } },
};

// Makes one second of audio, as many samples as the rate says. Mono has only a last channel and so
// gets the full level; in stereo the first gets 0.6 of it. The shift of 7 samples per channel
// keeps the channels from being scaled copies in step with each other.
juce::AudioBuffer<float> make (const Signal& signal, int channels, double sampleRate)
{
    juce::AudioBuffer<float> audio (channels, (int) sampleRate);
    // The last channel is the loudest, so that the peak is taken over all of them.
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (c, i, (c == channels - 1 ? 1.0f : 0.6f) * signal (i + 7 * c, sampleRate));
    return audio;
}
} // namespace

// Writes all inputs first, renders them in one run for each block size, and then measures the
// files each report names with libebur128.
TEST_F (RenderToolTest, TruePeakAgreesWithTheReferenceMeterAtEveryRateAndChannelCountWhateverTheBlockSize)
{
    juce::Array<juce::File> inputs;
    const auto add = [&] (const juce::String& name, const juce::AudioBuffer<float>& audio, double rate)
    {
        // Rate and channel count are part of the name, as in speech-44100-2.wav, because the same
        // signal is written several times into one folder.
        const auto file = dir.getChildFile (name + "-" + juce::String ((int) rate) + "-" + juce::String (audio.getNumChannels()) + ".wav");
        writeSound (file, SF_FORMAT_WAV | SF_FORMAT_FLOAT, audio, rate);
        inputs.add (file);
    };

    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
        for (const auto channels : { 1, 2 })
        {
            add ("speech", speechLikeSignal (channels, rate, 1.0, 3), rate);
            for (const auto& s : signals)
                add (s.name, make (s.signal, channels, rate), rate);
        }
    // 2x oversampling up to 192 kHz, none from there on.
    for (const auto rate : { 176400.0, 192000.0 })
        add (signals[1].name, make (signals[1].signal, 2, rate), rate);

    juce::var reports[2];
    // A block size of 37 leaves a short block at the end: 48000 samples make 1297 blocks and 11
    // samples over.
    const int blockSizes[] { 512, 37 };
    for (int run = 0; run < 2; ++run)
    {
        const auto report = dir.getChildFile ("report-" + juce::String (run) + ".json");
        juce::StringArray command { tool, "--bundle", bundle, "--block", juce::String (blockSizes[run]),
                                    "--report-json", report.getFullPathName(),
                                    "--output-dir", dir.getChildFile ("out-" + juce::String (run)).getFullPathName() };
        for (const auto& input : inputs)
            command.add (input.getFullPathName());
        const auto result = runProgram (command);
        ASSERT_EQ (result.exitCode, 0) << result.err;
        reports[run] = juce::JSON::parse (report)["files"];
        // The two reports are paired by index below, so each needs one entry per input.
        ASSERT_EQ (reports[run].size(), inputs.size());
    }

    for (int i = 0; i < inputs.size(); ++i)
    {
        SCOPED_TRACE (inputs[i].getFileName().toStdString());
        for (const auto& files : reports)
        {
            const auto& entry = files[i];
            for (const auto& [side, file] : { std::pair { "input_loudness", juce::File (entry["input"].toString()) },
                                              std::pair { "output_loudness", juce::File (entry["output"].toString()) } })
            {
                SCOPED_TRACE (side);
                const auto reported = entry[side]["true_peak_dbtp"];
                // For silence the reference is minus infinity, which JSON has no number for, so
                // the report has to hold no value there.
                const auto reference = measure (readSound (file)).truePeakDb;
                if (std::isfinite (reference))
                    EXPECT_NEAR ((double) reported, reference, 0.1);
                else
                    EXPECT_TRUE (reported.isVoid()) << "silence has no peak";
            }
        }

        // The input is the same in both runs, so its figure has to agree to the last digit,
        // without the 0.1 dB allowed above. For silence both void values convert to 0.
        EXPECT_EQ ((double) reports[0][i]["input_loudness"]["true_peak_dbtp"], (double) reports[1][i]["input_loudness"]["true_peak_dbtp"])
            << "the same audio in other blocks";
    }
}
