#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// TRIM below the floor's selector, in the same kind of box: "Off" or "Auto", which a click
// turns to the other. The box is outlined in the editor's blue while the trim is on.
class TrimSelector final : public juce::Component
{
public:
    explicit TrimSelector (juce::RangedAudioParameter& trim);

    // What the box says now.
    const juce::String& text() const { return shown; }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    void show (float choice);

    juce::RangedAudioParameter& trim;
    juce::ParameterAttachment attachment;
    juce::String shown;
    bool isOn = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrimSelector)
};
