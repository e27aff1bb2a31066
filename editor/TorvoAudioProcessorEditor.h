#pragma once

#include "processor/TorvoAudioProcessor.h"

class TorvoAudioProcessorEditor final : public juce::AudioProcessorEditor
{
public:
    explicit TorvoAudioProcessorEditor (TorvoAudioProcessor&);
    ~TorvoAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvoAudioProcessorEditor)
};
