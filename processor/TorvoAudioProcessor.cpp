#include "processor/TorvoAudioProcessor.h"

#include "editor/TorvoAudioProcessorEditor.h"
#include "processor/BlockLevel.h"
#include "processor/CompressorSettings.h"
#include "processor/TorvoParameters.h"

TorvoAudioProcessor::TorvoAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, TorvoParameters::stateType, TorvoParameters::createLayout())
{
    inputGainParam = parameters.getRawParameterValue (TorvoParameters::inputGain);
    lowGainParam = parameters.getRawParameterValue (TorvoParameters::lowGain);
    lowThresholdParam = parameters.getRawParameterValue (TorvoParameters::lowThreshold);
    compThresholdParam = parameters.getRawParameterValue (TorvoParameters::compThreshold);
    compRatioParam = parameters.getRawParameterValue (TorvoParameters::compRatio);
    compAttackParam = parameters.getRawParameterValue (TorvoParameters::compAttack);
    compReleaseParam = parameters.getRawParameterValue (TorvoParameters::compRelease);
    makeupGainParam = parameters.getRawParameterValue (TorvoParameters::makeupGain);
    floorParam = parameters.getRawParameterValue (TorvoParameters::floor);
    trimParam = parameters.getRawParameterValue (TorvoParameters::trim);

    // The tree copies the parameters' values in on a 10 Hz timer, for listeners of the tree;
    // nothing here listens to it (the editor listens to the parameters), and copyState(),
    // which the state is saved from, takes the values itself. The timer only kept JUCE's
    // timer thread and the message thread busy in every host.
    ((juce::Timer&) parameters).stopTimer();
}

TorvoAudioProcessor::~TorvoAudioProcessor() = default;

const juce::String TorvoAudioProcessor::getName() const { return "Torvo-One"; }

void TorvoAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    setLatencySamples (0);

    leveller = {};

    lastSampleRate = sampleRate;

    // A host may lay out more inputs than outputs; the compressor needs an
    // envelope slot for every channel of the buffer it is given.
    const auto channels = juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels());

    compressor.prepare (sampleRate, channels);
    voiceTrim.prepare (sampleRate);
    inputGain.prepare (sampleRate);
    makeupGain.prepare (sampleRate);
    bypassFade.prepare (sampleRate, channels);
    unheard.setSize (juce::jmax (channels, 2), juce::jmax (samplesPerBlock, minimumUnheardSamples));
    playStarting = true;
}

void TorvoAudioProcessor::releaseResources() {}

void TorvoAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    process (buffer, false);
}

void TorvoAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    process (buffer, true);
}

void TorvoAudioProcessor::process (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept
{
    const auto params = loadBlockParameters();
    setTargets (params, bypassed);
    copyInputToOutputsWithoutInput (buffer);

    if (! bypassFade.isFading())
    {
        if (bypassFade.endsProcessing())
        {
            runChain (buffer, params, Levels::published);
        }
        else
        {
            publishBypassedLevels (buffer);
            listenWhileBypassed (buffer, params);
        }
        return;
    }

    // The fade's samples are processed and mixed with their input. Going to bypass, the
    // rest of the block is the input as it is; coming back, it is processed.
    const auto fading = bypassFade.fadingSamples (buffer.getNumSamples());
    bypassFade.keepInput (buffer, fading);
    juce::AudioBuffer<float> processed (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), 0,
                                        bypassFade.endsProcessing() ? buffer.getNumSamples() : fading);
    runChain (processed, params, Levels::published);
    bypassFade.mix (buffer, fading);
    meterOutput.store (blockLevelDb (buffer));

    // Going to bypass, the chain hears the rest of the block too, so that where it comes
    // back does not depend on where the host's blocks end.
    if (! bypassFade.endsProcessing() && fading < buffer.getNumSamples())
        listenWhileBypassed (juce::AudioBuffer<float> (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), fading,
                                                       buffer.getNumSamples() - fading),
                             params);
}

void TorvoAudioProcessor::setTargets (const BlockParameters& params, bool bypassed) noexcept
{
    const auto ratio = compressorRatio (params.compRatio);
    const auto attackMs = compressorAttackMs (params.compAttack), releaseMs = compressorReleaseMs (params.compRelease);

    if (playStarting)
    {
        playStarting = false;
        inputGain.jumpTo (params.inputGain);
        makeupGain.jumpTo (params.makeupGain);
        compressor.setParameters (params.compThreshold, ratio, attackMs, releaseMs);
        bypassFade.jumpTo (bypassed);
        return;
    }

    inputGain.glideTo (params.inputGain);
    makeupGain.glideTo (params.makeupGain);
    compressor.glideTo (params.compThreshold, ratio, attackMs, releaseMs);
    bypassFade.setBypassed (bypassed);
}

void TorvoAudioProcessor::runChain (juce::AudioBuffer<float>& buffer, const BlockParameters& params, Levels levels) noexcept
{
    const auto publish = levels == Levels::published;
    runTrim (buffer, params);
    if (publish)
        meterTrim.store (voiceTrim.trimDb());
    inputGain.apply (buffer);
    if (publish)
        meterInput.store (blockLevelDb (buffer));

    runLeveller (buffer, params);
    if (publish)
        meterLeveller.store (leveller.gainDb);

    if (publish)
        meterCompressor.store (runCompressor (buffer));
    else
        compressor.process (buffer);

    makeupGain.apply (buffer);
    if (publish)
        meterOutput.store (blockLevelDb (buffer));
}

// Bypassed, the chain goes on hearing the input, on a copy whose output is dropped: the
// detectors and glides then come back where they would be had it run, and a voice that
// goes on through re-engaging is not met by a boost meant for what came before bypass.
void TorvoAudioProcessor::listenWhileBypassed (const juce::AudioBuffer<float>& buffer, const BlockParameters& params) noexcept
{
    if (unheard.getNumSamples() == 0) // not prepared yet
        return;
    const auto channels = juce::jmin (buffer.getNumChannels(), unheard.getNumChannels());
    for (int start = 0; start < buffer.getNumSamples();)
    {
        const auto length = juce::jmin (buffer.getNumSamples() - start, unheard.getNumSamples());
        for (int c = 0; c < channels; ++c)
            unheard.copyFrom (c, 0, buffer, c, start, length);
        juce::AudioBuffer<float> piece (unheard.getArrayOfWritePointers(), channels, 0, length);
        runChain (piece, params, Levels::unpublished);
        start += length;
    }
}

// Bypassed, nothing acts: the input and output meters read the signal that passes.
void TorvoAudioProcessor::publishBypassedLevels (const juce::AudioBuffer<float>& buffer) noexcept
{
    const auto level = blockLevelDb (buffer);
    meterTrim.store (0.0f);
    meterInput.store (level);
    meterLeveller.store (0.0f);
    meterCompressor.store (0.0f);
    meterOutput.store (level);
}

TorvoAudioProcessor::BlockParameters TorvoAudioProcessor::loadBlockParameters() const noexcept
{
    return { inputGainParam->load(),
             lowGainParam->load(),
             lowThresholdParam->load(),
             compThresholdParam->load(),
             (int) compRatioParam->load(),
             (int) compAttackParam->load(),
             (int) compReleaseParam->load(),
             makeupGainParam->load(),
             floorParam->load(),
             (int) trimParam->load() };
}

// With fewer inputs than outputs, the host's extra output channels hold whatever their
// memory held before. A mono voice into a stereo output must come out on both sides at
// the level it went in, so each such channel starts as a copy of an input (silent when
// there is none); equal channel counts are left as they are.
void TorvoAudioProcessor::copyInputToOutputsWithoutInput (juce::AudioBuffer<float>& buffer) const
{
    const auto inputs = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels());
    const auto outputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

    for (auto c = inputs; c < outputs; ++c)
    {
        if (inputs > 0)
            buffer.copyFrom (c, 0, buffer, c % inputs, 0, buffer.getNumSamples());
        else
            buffer.clear (c, 0, buffer.getNumSamples());
    }
}

// Off, the trim lets go of what it applied at its own pace, then rests untouched: the
// signal then passes exactly as without it.
void TorvoAudioProcessor::runTrim (juce::AudioBuffer<float>& buffer, const BlockParameters& params) noexcept
{
    const auto on = params.trim == TorvoParameters::trimAuto;
    if (on || ! voiceTrim.isAtRest())
        voiceTrim.process (buffer, on);
}

void TorvoAudioProcessor::runLeveller (juce::AudioBuffer<float>& buffer, const BlockParameters& params) noexcept
{
    const LevellerSettings settings { params.lowThreshold,
                                      params.lowGain,
                                      levellerCoefficients (params.lowGain, lastSampleRate),
                                      levellerFloor (params.floor, TorvoParameters::floorOffDb, TorvoParameters::floorAutoDb, lastSampleRate) };

    applyLeveller (buffer, leveller, settings);
    resetIfNonFinite (leveller);
    meterFloor.store (floorDb (settings.floor, leveller));
}

// Returns the change of level across the compressor, in dB, as the meter shows it.
float TorvoAudioProcessor::runCompressor (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto preDb = blockLevelDb (buffer);
    compressor.process (buffer);
    const auto postDb = blockLevelDb (buffer);
    return juce::jlimit (-18.0f, 0.0f, postDb - preDb);
}

void TorvoAudioProcessor::processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) {}

bool TorvoAudioProcessor::supportsDoublePrecisionProcessing() const { return false; }

// Mono or stereo in and out, in any pairing. The leveller follows and lifts channels 0 and
// 1 only: on a wider bus the other channels would be compressed without being levelled.
bool TorvoAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto monoOrStereo = [] (const juce::AudioChannelSet& set)
    { return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo(); };
    return monoOrStereo (layouts.getMainInputChannelSet()) && monoOrStereo (layouts.getMainOutputChannelSet());
}

double TorvoAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool TorvoAudioProcessor::acceptsMidi() const { return false; }
bool TorvoAudioProcessor::producesMidi() const { return false; }
bool TorvoAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* TorvoAudioProcessor::createEditor() { return new TorvoAudioProcessorEditor (*this); }
bool TorvoAudioProcessor::hasEditor() const { return true; }

int TorvoAudioProcessor::getNumPrograms() { return 1; }
int TorvoAudioProcessor::getCurrentProgram() { return 0; }
void TorvoAudioProcessor::setCurrentProgram (int) {}
const juce::String TorvoAudioProcessor::getProgramName (int) { return {}; }
void TorvoAudioProcessor::changeProgramName (int, const juce::String&) {}
