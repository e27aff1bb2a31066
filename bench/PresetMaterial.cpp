// How evenly Torvo-One levels spoken word, setting by setting. Makes three kinds of voice
// material with espeak-ng (an interview with a far speaker 15 dB quieter, one voice
// drifting by +-10 dB, one voice with +12 dB bursts), each with pauses in rooms of white,
// pink and brown noise and of 50 Hz hum under pink noise, at -60 dBFS and again at
// -50 dBFS, renders each through the processor with the defaults and with each factory
// preset, and through ffmpeg's loudnorm where ffmpeg is installed, and prints per setting
// and material: the spread of the short-term loudness over the speech, the loudness range,
// how much the room noise in the pauses rises against the whole programme, how much more
// gain a phrase's onset gets than the rest of the phrase, the true peak, and how much
// louder the whole became.
#include "loudness/Loudness.h"
#include "presets/FactoryPresets.h"
#include "processor/TorvoAudioProcessor.h"
#include "support/RoomNoise.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double pauseSeconds = 1.0;
constexpr float roomNoiseLevels[] = { -60.0f, -50.0f };
constexpr roomnoise::Colour roomColours[] = { roomnoise::Colour::white, roomnoise::Colour::pink, roomnoise::Colour::brown,
                                              roomnoise::Colour::hum50 };

const char* const sentences[] = {
    "Hello, and welcome back to the show. Today we talk about recording a voice at home.",
    "The first thing to get right is the distance between the mouth and the microphone.",
    "A quiet room matters more than an expensive microphone, most of the time.",
    "Let me ask you about the software you use when you edit an episode.",
    "We usually record in the evening, when the street outside is quiet.",
    "And how long does it take you to edit one hour of conversation?",
};

// One sentence spoken by espeak-ng, resampled to the material's rate.
juce::AudioBuffer<float> speak (const char* text, const char* voice)
{
    const auto scratch = juce::File::createTempFile (".wav");
    juce::ChildProcess espeak;
    juce::AudioBuffer<float> speech;
    if (espeak.start (juce::StringArray { "espeak-ng", "-v", voice, "-w", scratch.getFullPathName(), text })
        && espeak.waitForProcessToFinish (60000))
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (scratch.createInputStream().release(), true));
        if (reader != nullptr)
        {
            juce::AudioBuffer<float> spoken (1, (int) reader->lengthInSamples);
            reader->read (&spoken, 0, spoken.getNumSamples(), 0, true, false);
            const auto ratio = reader->sampleRate / sampleRate;
            speech.setSize (1, (int) (spoken.getNumSamples() / ratio));
            juce::LagrangeInterpolator resampler;
            resampler.process (ratio, spoken.getReadPointer (0), speech.getWritePointer (0), speech.getNumSamples());
        }
    }
    scratch.deleteFile();
    return speech;
}

// Speech at the given gains, each sentence followed by a pause; `inSpeech` marks where, and
// `phrases` where each sentence's voice begins and its sentence ends.
struct Material
{
    juce::AudioBuffer<float> audio;
    std::vector<bool> inSpeech;
    std::vector<std::pair<int, int>> phrases;
};

// The first sample of a spoken sentence louder than -40 dB against its peak: where the voice
// begins after espeak-ng's own lead-in.
int voiceOnset (const juce::AudioBuffer<float>& sentence)
{
    const auto threshold = sentence.getMagnitude (0, 0, sentence.getNumSamples()) * 0.01f;
    for (int n = 0; n < sentence.getNumSamples(); ++n)
        if (std::abs (sentence.getSample (0, n)) > threshold)
            return n;
    return 0;
}

Material makeMaterial (const std::vector<juce::AudioBuffer<float>>& spoken, const std::vector<float>& gains,
                       const std::function<float (double)>& drift, roomnoise::Colour roomColour, float roomNoiseDb)
{
    Material m;
    std::vector<float> samples;
    for (size_t i = 0; i < spoken.size(); ++i)
    {
        const auto& sentence = spoken[i];
        m.phrases.push_back ({ (int) samples.size() + voiceOnset (sentence), (int) samples.size() + sentence.getNumSamples() });
        for (int n = 0; n < sentence.getNumSamples(); ++n)
        {
            const auto seconds = (double) samples.size() / sampleRate;
            const auto gain = juce::Decibels::decibelsToGain (gains[i] + drift (seconds) - 12.0f);
            samples.push_back (sentence.getSample (0, n) * gain);
            m.inSpeech.push_back (true);
        }
        samples.resize (samples.size() + (size_t) (pauseSeconds * sampleRate), 0.0f);
        m.inSpeech.resize (samples.size(), false);
    }

    const auto room = roomnoise::room (roomColour, (int) samples.size(), roomNoiseDb, sampleRate, 7);
    m.audio.setSize (1, (int) samples.size());
    for (int n = 0; n < m.audio.getNumSamples(); ++n)
        m.audio.setSample (0, n, samples[(size_t) n] + room[(size_t) n]);
    return m;
}

// The recording levels, against the material's own, at which each kind is made again.
const std::pair<std::string, std::vector<float>> recordingLevels[] = {
    { "interview", { -12.0f, -6.0f, 6.0f } },
    { "drifting", { -12.0f, 6.0f } },
};

Material recordedAt (Material material, float dB)
{
    material.audio.applyGain (juce::Decibels::decibelsToGain (dB));
    return material;
}

// Each material in each room, named "interview, pink room -60 dBFS" and so on.
std::map<std::string, Material> makeMaterials()
{
    const auto none = [] (double) { return 0.0f; };
    const auto drift = [] (double t) { return 10.0f * (float) std::sin (t * 2.0 * juce::MathConstants<double>::pi / 40.0); };
    std::vector<juce::AudioBuffer<float>> interviewSpeech, oneVoice;
    std::vector<float> interview, level, bursts;
    for (int i = 0; i < 12; ++i)
    {
        const auto* sentence = sentences[(size_t) i % std::size (sentences)];
        // The host close to the microphone, the guest far from it.
        interviewSpeech.push_back (speak (sentence, i % 2 == 0 ? "en" : "en+f3"));
        oneVoice.push_back (speak (sentence, "en"));
        interview.push_back (i % 2 == 0 ? 0.0f : -15.0f);
        level.push_back (0.0f);
        bursts.push_back (i % 4 == 3 ? 12.0f : 0.0f);
    }

    std::map<std::string, Material> materials;
    for (const auto colour : roomColours)
        for (const auto room : roomNoiseLevels)
        {
            const auto suffix = std::string (", ") + roomnoise::name (colour) + " room " + std::to_string ((int) room) + " dBFS";
            materials["interview" + suffix] = makeMaterial (interviewSpeech, interview, none, colour, room);
            materials["drifting" + suffix] = makeMaterial (oneVoice, level, drift, colour, room);
            materials["bursts" + suffix] = makeMaterial (oneVoice, bursts, none, colour, room);
            // The same recordings made quieter or hotter, room and all, as other microphones,
            // distances and gain settings make them.
            for (const auto& [name, levels] : recordingLevels)
                for (const auto dB : levels)
                    materials[name + suffix + ", recorded " + (dB > 0 ? "+" : "") + std::to_string ((int) dB) + " dB"]
                        = recordedAt (materials[name + suffix], dB);
        }
    return materials;
}

// The processor's defaults, then each factory preset, then ffmpeg's loudnorm as users
// run it on speech, for comparison.
struct Setting
{
    std::string name;
    const FactoryPreset* preset = nullptr;
    bool loudnorm = false;
};

std::vector<Setting> settings()
{
    std::vector<Setting> all { { "defaults" } };
    for (const auto& preset : factoryPresets)
        all.push_back ({ preset.name, &preset });
    if (juce::File ("/usr/bin/ffmpeg").existsAsFile())
        all.push_back ({ "loudnorm", nullptr, true });
    return all;
}

// The material through `ffmpeg -af loudnorm=I=-16:LRA=7`, at the material's rate; empty
// if ffmpeg fails.
juce::AudioBuffer<float> renderWithLoudnorm (const Material& material)
{
    const auto in = juce::File::createTempFile (".wav"), out = juce::File::createTempFile (".wav");
    juce::AudioBuffer<float> result;
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (in.createOutputStream().release(), sampleRate, 1, 32, {}, 0));
        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer (material.audio, 0, material.audio.getNumSamples());
    }
    juce::ChildProcess ffmpeg;
    if (ffmpeg.start (juce::StringArray { "ffmpeg", "-v", "error", "-y", "-i", in.getFullPathName(), "-af", "loudnorm=I=-16:LRA=7",
                                          "-ar", juce::String ((int) sampleRate), "-c:a", "pcm_f32le", out.getFullPathName() })
        && ffmpeg.waitForProcessToFinish (600000) && ffmpeg.getExitCode() == 0)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (out.createInputStream().release(), true));
        if (reader != nullptr)
        {
            result.setSize (1, material.audio.getNumSamples());
            result.clear();
            reader->read (&result, 0, (int) std::min (reader->lengthInSamples, (juce::int64) result.getNumSamples()), 0, true, false);
        }
    }
    in.deleteFile();
    out.deleteFile();
    return result;
}

// The rendered material, and the trim in dB that TRIM's Auto applied at its end.
juce::AudioBuffer<float> render (const Material& material, const Setting& setting, float& trimDb)
{
    trimDb = 0.0f;
    if (setting.loudnorm)
        return renderWithLoudnorm (material);
    const auto* preset = setting.preset;

    TorvoAudioProcessor processor;
    processor.setBusesLayout ({ { juce::AudioChannelSet::mono() }, { juce::AudioChannelSet::mono() } });
    if (preset != nullptr)
        applyFactoryPreset (*preset, processor.getParameters());
    processor.prepareToPlay (sampleRate, blockSize);

    auto audio = material.audio;
    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 1, start, juce::jmin (blockSize, audio.getNumSamples() - start));
        processor.processBlock (block, midi);
    }
    trimDb = processor.meterTrim.load();
    return audio;
}

Loudness loudnessOf (const juce::AudioBuffer<float>& audio)
{
    LoudnessMeter meter (1, sampleRate);
    meter.add (audio.getReadPointer (0), audio.getNumSamples());
    return meter.result();
}

// The standard deviation of the short-term loudness over the hops whose 3 s window ends
// in speech. Only whole windows count: before 3 s, the meter's window holds only the
// start, and the first tenth of a second would weigh as much as three seconds.
double spreadOverSpeech (const Loudness& loudness, const std::vector<bool>& inSpeech)
{
    std::vector<double> values;
    const auto hop = (size_t) (LoudnessMeter::hopSeconds * sampleRate);
    const auto firstWholeWindow = (size_t) std::lround (3.0 / LoudnessMeter::hopSeconds) - 1;
    for (size_t i = firstWholeWindow; i < loudness.shortTermLufs.size(); ++i)
        if (const auto end = (i + 1) * hop - 1; end < inSpeech.size() && inSpeech[end] && std::isfinite (loudness.shortTermLufs[i]))
            values.push_back (loudness.shortTermLufs[i]);
    const auto mean = std::accumulate (values.begin(), values.end(), 0.0) / (double) values.size();
    auto squares = 0.0;
    for (const auto v : values)
        squares += (v - mean) * (v - mean);
    return std::sqrt (squares / (double) values.size());
}

// The RMS level, in dB, of the samples in the pauses, leaving out their first half second
// (the end of the speech's own decay).
double pauseLevelDb (const juce::AudioBuffer<float>& audio, const std::vector<bool>& inSpeech)
{
    auto sum = 0.0;
    int count = 0, sincePause = 0;
    for (int n = 0; n < audio.getNumSamples(); ++n)
    {
        sincePause = inSpeech[(size_t) n] ? 0 : sincePause + 1;
        if (sincePause > (int) (0.5 * sampleRate))
        {
            sum += (double) audio.getSample (0, n) * audio.getSample (0, n);
            ++count;
        }
    }
    return 10.0 * std::log10 (sum / juce::jmax (1, count));
}

double energy (const juce::AudioBuffer<float>& audio, int start, int end)
{
    auto sum = 0.0;
    for (int n = start; n < end; ++n)
        sum += (double) audio.getSample (0, n) * audio.getSample (0, n);
    return sum;
}

// For each phrase after a pause of at least 0.6 s, how much more gain, in dB, its first
// 50 ms get than the phrase from 300 ms on; the 90th percentile over the phrases.
double onsetDb (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, const Material& material)
{
    const auto at = [] (double seconds) { return (int) (seconds * sampleRate); };
    std::vector<double> excess;
    for (size_t i = 1; i < material.phrases.size(); ++i)
    {
        const auto [start, end] = material.phrases[i];
        if (start - material.phrases[i - 1].second < at (0.6) || end - start < at (0.6))
            continue;
        const auto gainDb = [&] (int from, int to) { return 10.0 * std::log10 (energy (output, from, to) / energy (input, from, to)); };
        excess.push_back (gainDb (start, start + at (0.05)) - gainDb (start + at (0.3), end));
    }
    std::sort (excess.begin(), excess.end());
    return excess.empty() ? 0.0 : excess[(size_t) std::ceil (0.9 * (double) excess.size()) - 1];
}

void Leveling (benchmark::State& state, const Material& material, const Setting& setting)
{
    for (auto _ : state)
    {
        const auto before = loudnessOf (material.audio);
        auto trimDb = 0.0f;
        const auto output = render (material, setting, trimDb);
        if (output.getNumSamples() != material.audio.getNumSamples())
        {
            state.SkipWithError ("no output");
            return;
        }
        const auto after = loudnessOf (output);
        state.counters["spread_lu"] = spreadOverSpeech (after, material.inSpeech);
        state.counters["input_spread_lu"] = spreadOverSpeech (before, material.inSpeech);
        state.counters["range_lu"] = after.rangeLu;
        state.counters["noise_rise_db"] = (pauseLevelDb (output, material.inSpeech) - pauseLevelDb (material.audio, material.inSpeech))
                                          - (after.integratedLufs - before.integratedLufs);
        state.counters["onset_db"] = onsetDb (material.audio, output, material);
        state.counters["true_peak_dbtp"] = after.truePeakDb;
        state.counters["louder_db"] = after.integratedLufs - before.integratedLufs;
        state.counters["trim_db"] = trimDb;
    }
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto materials = makeMaterials();
    for (const auto& [name, material] : materials)
        for (const auto& setting : settings())
            benchmark::RegisterBenchmark ((name + "/" + setting.name).c_str(),
                                          [&material = material, setting] (benchmark::State& state)
                                          { Leveling (state, material, setting); })
                ->Iterations (1)
                ->Unit (benchmark::kSecond);
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
