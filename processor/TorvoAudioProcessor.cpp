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
}

TorvoAudioProcessor::~TorvoAudioProcessor() = default;

const juce::String TorvoAudioProcessor::getName() const { return "Torvo-One"; }

void TorvoAudioProcessor::prepareToPlay (double sampleRate, int)
{
    setLatencySamples (0);

    leveller = {};

    lastSampleRate = sampleRate;

    // A host may lay out more inputs than outputs; the compressor needs an
    // envelope slot for every channel of the buffer it is given.
    const auto channels = juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels());

    compressor.prepare (sampleRate, channels);
    compressor.setParameters (0.0f, 2.0f, 10.0f, 100.0f);
}

void TorvoAudioProcessor::releaseResources() {}

void TorvoAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto params = loadBlockParameters();
    copyInputToOutputsWithoutInput (buffer);

    buffer.applyGain (juce::Decibels::decibelsToGain (params.inputGain));
    meterInput.store (blockLevelDb (buffer));

    runLeveller (buffer, params);
    meterLeveller.store (leveller.gainDb);

    meterCompressor.store (runCompressor (buffer, params));

    runMakeupGain (buffer, params);
    meterOutput.store (blockLevelDb (buffer));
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
             floorParam->load() };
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
float TorvoAudioProcessor::runCompressor (juce::AudioBuffer<float>& buffer, const BlockParameters& params) noexcept
{
    compressor.setParameters (params.compThreshold,
                              compressorRatio (params.compRatio),
                              compressorAttackMs (params.compAttack),
                              compressorReleaseMs (params.compRelease));

    const auto preDb = blockLevelDb (buffer);
    compressor.process (buffer);
    const auto postDb = blockLevelDb (buffer);
    return juce::jlimit (-18.0f, 0.0f, postDb - preDb);
}

// The same samples as an unramped juce::dsp::Gain, whose process() reserves stack in
// proportion to the block for two or more channels: a large offline block on a host's
// small-stack worker thread would overflow it.
void TorvoAudioProcessor::runMakeupGain (juce::AudioBuffer<float>& buffer, const BlockParameters& params) noexcept
{
    buffer.applyGain (juce::Decibels::decibelsToGain (params.makeupGain));
}

void TorvoAudioProcessor::processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) {}

bool TorvoAudioProcessor::supportsDoublePrecisionProcessing() const { return false; }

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

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TorvoAudioProcessor();
}
