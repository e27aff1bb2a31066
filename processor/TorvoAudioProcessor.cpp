#include "processor/TorvoAudioProcessor.h"

#include "editor/TorvoAudioProcessorEditor.h"
#include "processor/TorvoParameters.h"

TorvoAudioProcessor::TorvoAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMS", TorvoParameters::createLayout())
{
    inputGainParam = parameters.getRawParameterValue (TorvoParameters::inputGain);
    lowGainParam = parameters.getRawParameterValue (TorvoParameters::lowGain);
    lowThresholdParam = parameters.getRawParameterValue (TorvoParameters::lowThreshold);
    compThresholdParam = parameters.getRawParameterValue (TorvoParameters::compThreshold);
    compRatioParam = parameters.getRawParameterValue (TorvoParameters::compRatio);
    compAttackParam = parameters.getRawParameterValue (TorvoParameters::compAttack);
    compReleaseParam = parameters.getRawParameterValue (TorvoParameters::compRelease);
    makeupGainParam = parameters.getRawParameterValue (TorvoParameters::makeupGain);
}

TorvoAudioProcessor::~TorvoAudioProcessor() = default;

const juce::String TorvoAudioProcessor::getName() const { return "Torvo-One"; }

void TorvoAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    setLatencySamples (0);

    levellerGainDb = 0.0f;
    levellerEnvelope = 0.0f;

    lastSampleRate = sampleRate;

    // A host may lay out more inputs than outputs; the compressor needs an
    // envelope slot for every channel of the buffer it is given.
    const auto channels = juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels());
    const juce::dsp::ProcessSpec spec { sampleRate,
                                        (juce::uint32) juce::jmax (0, samplesPerBlock),
                                        (juce::uint32) channels };

    compressor.prepare (spec);
    compressor.setThreshold (0.0f);
    compressor.setRatio (2.0f);
    compressor.setAttack (10.0f);
    compressor.setRelease (100.0f);

    makeupGain.prepare (spec);
}

void TorvoAudioProcessor::releaseResources() {}

void TorvoAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    clearOutputsWithoutInput (buffer);
}

// With fewer inputs than outputs, the host's extra output channels hold
// whatever their memory held before; they must start silent.
void TorvoAudioProcessor::clearOutputsWithoutInput (juce::AudioBuffer<float>& buffer) const
{
    const auto outputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

    for (auto c = getTotalNumInputChannels(); c < outputs; ++c)
        buffer.clear (c, 0, buffer.getNumSamples());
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
