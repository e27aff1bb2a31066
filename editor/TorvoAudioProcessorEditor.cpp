#include "editor/TorvoAudioProcessorEditor.h"

TorvoAudioProcessorEditor::TorvoAudioProcessorEditor (TorvoAudioProcessor& p)
    : juce::AudioProcessorEditor (p)
{
    setSize (800, 600);
}

TorvoAudioProcessorEditor::~TorvoAudioProcessorEditor() = default;

void TorvoAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}
