/*
 * Makes the demo's voice recording and marks the demo's files as its own. writeSpeechDemo has
 * espeak-ng speak each phrase into one scratch file, then sets its level, resamples it to 48 kHz
 * and joins the phrases with pauses. The name that markAsDemo puts into a file is the one
 * checkDemoMayReplace looks for, which keeps the demo from replacing a user's files.
 */
#include "rendering/SpeechDemo.h"

#include "files/AudioFiles.h"
#include "ToolError.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr double pauseSeconds = 0.8;
// Both written and looked for: with another text here, files from earlier demos would no longer be
// recognised and the demo would refuse to replace them.
constexpr auto demoSoftware = "torvo-render demo";

struct Phrase
{
    const char* text;
    float gainDb; // relative to espeak-ng's own level
};

// As if the speaker moved between close to the microphone and an arm's length away.
const Phrase phrases[] {
    { "Hello, and welcome back to the show. Today we talk about recording a voice at home.", -8.0f },
    { "This sentence was spoken far away from the microphone, so it is much quieter than the rest.", -20.0f },
    { "And this one was said right into it, loud and close!", 0.0f },
    { "A quiet aside, almost a whisper, that a listener would strain to hear.", -18.0f },
    { "The leveller lifts the quiet parts, and the compressor catches the loud ones.", -6.0f },
};

[[noreturn]] void demoProblem (const juce::String& message)
{
    throw ToolError (ExitCode::failed, ("demo: " + message).toStdString());
}

juce::AudioBuffer<float> speak (const Phrase& phrase, const juce::File& scratch)
{
    // Each phrase gets up to 60 seconds; a failed start, a timeout and a non-zero exit code end
    // the demo alike.
    juce::ChildProcess espeak;
    if (! espeak.start (juce::StringArray { "espeak-ng", "-w", scratch.getFullPathName(), phrase.text })
        || ! espeak.waitForProcessToFinish (60000) || espeak.getExitCode() != 0)
        demoProblem ("could not run espeak-ng (Debian package espeak-ng)");

    InputAudio spoken (scratch);
    juce::AudioBuffer<float> voice (1, (int) spoken.frames());
    if (spoken.channels() != 1 || spoken.read (voice.getWritePointer (0), voice.getNumSamples()) != voice.getNumSamples())
        demoProblem ("espeak-ng wrote no mono speech");
    // A gain of -20 dB scales the samples by 0.1.
    voice.applyGain (juce::Decibels::decibelsToGain (phrase.gainDb));

    // espeak-ng speaks at its own rate (22.05 kHz); the demo is at a studio rate.
    const auto ratio = spoken.sampleRate() / sampleRate;
    // At 22.05 kHz the ratio is 22050 / 48000 = 0.459, so one second of speech, 22050 samples,
    // becomes 48000. The length is taken before the padding below, which would otherwise lengthen
    // the phrase.
    juce::AudioBuffer<float> resampled (1, (int) (voice.getNumSamples() / ratio));
    voice.setSize (1, voice.getNumSamples() + 64, true, true); // the interpolator reads a little ahead
    juce::WindowedSincInterpolator().process (ratio, voice.getReadPointer (0), resampled.getWritePointer (0),
                                              resampled.getNumSamples());
    return resampled;
}
} // namespace

void writeSpeechDemo (const juce::File& target)
{
    const auto pause = (int) (pauseSeconds * sampleRate);
    juce::TemporaryFile scratch (".wav");
    OutputAudio output (target, encodingFor ("wav", 32), sampleRate, 1);
    markAsDemo (output);
    std::vector<float> silence ((size_t) pause, 0.0f);

    // 0.8 s at 48 kHz is 38400 zeros, before the first phrase and after each one.
    output.write (silence.data(), pause);
    for (const auto& phrase : phrases)
    {
        auto voice = speak (phrase, scratch.getFile());
        output.write (voice.getWritePointer (0), voice.getNumSamples());
        output.write (silence.data(), pause);
    }
    output.commit();
}

void markAsDemo (OutputAudio& output)
{
    output.nameSoftware (demoSoftware);
}

void checkDemoMayReplace (const juce::File& file)
{
    // libsndfile adds its own name and version after ours.
    if (! file.exists() || (isRegularFileOrAbsent (file) && softwareNamedIn (file).startsWith (demoSoftware)))
        return;
    throw ToolError (ExitCode::badArguments, (file.getFullPathName() + " was not made by the demo, which never writes over "
                                              "it; give the demo another folder with --demo-dir").toStdString());
}
