/*
 * Writes and reads audio files through libsndfile and measures audio through libebur128, which
 * gives the tests figures that do not come from the renderer. JUCE keeps the channels apart while
 * both libraries are used here with interleaved frames, so samples are reordered on the way in and
 * out. A failed open throws when writing and gives an empty Sound when reading.
 */
#include "SoundFiles.h"

#include <ebur128.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace
{
// Sample i of channel c goes to i * channels + c: in stereo, the second channel's sample of frame
// 2 lands at 5.
std::vector<float> interleaved (const juce::AudioBuffer<float>& audio)
{
    const auto channels = audio.getNumChannels();
    std::vector<float> samples ((size_t) (audio.getNumSamples() * channels));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            samples[(size_t) (i * channels + c)] = audio.getSample (c, i);
    return samples;
}
} // namespace

void writeSound (const juce::File& file, int format, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    SF_INFO info {};
    info.samplerate = (int) sampleRate;
    info.channels = audio.getNumChannels();
    info.format = format;
    auto* handle = sf_open (file.getFullPathName().toRawUTF8(), SFM_WRITE, &info);
    // With no handle to ask, sf_strerror takes null and tells why the last open failed.
    if (handle == nullptr)
        throw std::runtime_error (std::string ("libsndfile cannot write ") + file.getFileName().toStdString() + ": " + sf_strerror (nullptr));

    const auto samples = interleaved (audio);
    sf_writef_float (handle, samples.data(), audio.getNumSamples());
    sf_close (handle);
}

Sound readSound (const juce::File& file)
{
    SF_INFO info {};
    auto* handle = sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info);
    if (handle == nullptr)
        return {};

    std::vector<float> samples;
    std::vector<float> block ((size_t) (4096 * info.channels));
    // The call counts frames, not samples: 5000 stereo frames arrive as 4096 and 904, which append
    // 8192 and 1808 floats.
    for (sf_count_t got; (got = sf_readf_float (handle, block.data(), 4096)) > 0;)
        samples.insert (samples.end(), block.begin(), block.begin() + got * info.channels);
    sf_close (handle);

    Sound sound { info.format, (double) info.samplerate, {} };
    const auto frames = (int) (samples.size() / (size_t) info.channels);
    sound.audio.setSize (info.channels, frames);
    for (int c = 0; c < info.channels; ++c)
        for (int i = 0; i < frames; ++i)
            sound.audio.setSample (c, i, samples[(size_t) (i * info.channels + c)]);
    return sound;
}

Measured measure (const Sound& sound)
{
    const auto channels = (unsigned int) sound.audio.getNumChannels();
    // The true-peak mode has to be asked for here, or ebur128_true_peak has nothing to report.
    auto* state = ebur128_init (channels, (unsigned long) sound.sampleRate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    const auto samples = interleaved (sound.audio);
    ebur128_add_frames_float (state, samples.data(), (size_t) sound.audio.getNumSamples());

    Measured measured;
    ebur128_loudness_global (state, &measured.integratedLufs);
    double peak = 0.0;
    for (unsigned int c = 0; c < channels; ++c)
    {
        double channelPeak = 0.0;
        ebur128_true_peak (state, c, &channelPeak);
        peak = std::max (peak, channelPeak);
    }
    // The peak is linear, so 0.5 gives about -6.02 dB and silence gives minus infinity.
    measured.truePeakDb = 20.0 * std::log10 (peak);
    ebur128_destroy (&state);
    return measured;
}
