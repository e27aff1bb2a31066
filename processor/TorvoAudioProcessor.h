#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "processor/BypassFade.h"
#include "processor/CompressorStage.h"
#include "processor/GainGlide.h"
#include "processor/ForeignStateChildren.h"
#include "processor/Leveller.h"
#include "processor/VoiceTrim.h"

#include <atomic>
#include <limits>

// The VST3 makes a subclass that keeps JUCE's message loop quiet (formats/vst3).
class TorvoAudioProcessor : public juce::AudioProcessor
{
public:
    TorvoAudioProcessor();
    ~TorvoAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    // The input, crossfaded from the processed signal when bypass is switched on.
    using juce::AudioProcessor::processBlockBypassed;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    bool supportsDoublePrecisionProcessing() const override;
    bool isBusesLayoutSupported (const BusesLayout&) const override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    juce::AudioProcessorValueTreeState parameters;

    // Levels published once per block for the editor, in dB.
    std::atomic<float> meterInput { -60.0f };
    std::atomic<float> meterLeveller { 0.0f };
    std::atomic<float> meterCompressor { 0.0f };
    std::atomic<float> meterOutput { -60.0f };
    // The floor the leveller holds pauses against, in dB; -inf while FLOOR is Off.
    std::atomic<float> meterFloor { -std::numeric_limits<float>::infinity() };
    // The trim TRIM's Auto applies before the input gain, in dB: 0 while it is Off and has
    // let go, and while bypassed.
    std::atomic<float> meterTrim { 0.0f };

private:
    // The parameter values of one block, read once at its start.
    struct BlockParameters
    {
        float inputGain, lowGain, lowThreshold, compThreshold;
        int compRatio, compAttack, compRelease;
        float makeupGain, floor;
        int trim;
    };

    BlockParameters loadBlockParameters() const noexcept;
    void process (juce::AudioBuffer<float>&, bool bypassed) noexcept;
    void setTargets (const BlockParameters&, bool bypassed) noexcept;
    void copyInputToOutputsWithoutInput (juce::AudioBuffer<float>&) const;
    enum class Levels { published, unpublished };
    void runChain (juce::AudioBuffer<float>&, const BlockParameters&, Levels) noexcept;
    void listenWhileBypassed (const juce::AudioBuffer<float>&, const BlockParameters&) noexcept;
    void runTrim (juce::AudioBuffer<float>&, const BlockParameters&) noexcept;
    void runLeveller (juce::AudioBuffer<float>&, const BlockParameters&) noexcept;
    float runCompressor (juce::AudioBuffer<float>&) noexcept;
    void publishBypassedLevels (const juce::AudioBuffer<float>&) noexcept;

    LevellerState leveller;

    std::atomic<float>* inputGainParam = nullptr;
    std::atomic<float>* lowGainParam = nullptr;
    std::atomic<float>* lowThresholdParam = nullptr;
    std::atomic<float>* compThresholdParam = nullptr;
    std::atomic<float>* compRatioParam = nullptr;
    std::atomic<float>* compAttackParam = nullptr;
    std::atomic<float>* compReleaseParam = nullptr;
    std::atomic<float>* makeupGainParam = nullptr;
    std::atomic<float>* floorParam = nullptr;
    std::atomic<float>* trimParam = nullptr;

    double lastSampleRate = 44100.0;

    // A control moved while audio plays glides to its new value; the first block after
    // prepareToPlay starts at the values as they are.
    bool playStarting = true;
    VoiceTrim voiceTrim;
    GainGlide inputGain, makeupGain;
    CompressorStage compressor;
    BypassFade bypassFade;
    // What the chain hears while bypassed: a block of the host's size at least, so that a
    // larger block is heard in pieces without allocating.
    static constexpr int minimumUnheardSamples = 512;
    juce::AudioBuffer<float> unheard;

    // Saves and restores may come on any host thread; this keeps the kept children
    // and the tree they belong with in step.
    juce::CriticalSection stateLock;
    ForeignStateChildren foreignStateChildren;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvoAudioProcessor)
};
