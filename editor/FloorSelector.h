#pragma once

#include "editor/FloorControl.h"

// FLOOR among the compressor's switches, where a user sees it without knowing the graph:
// its setting in a box, "Off", "Auto" or the level, which a click opens into the graph's
// own menu of settings and the mouse wheel moves a set level by a decibel a notch. The box
// is outlined in the floor line's blue while the leveller has a floor.
class FloorSelector final : public juce::Component
{
public:
    FloorSelector (juce::RangedAudioParameter& floor, FloorControl& graphControl);

    // What the box says now.
    const juce::String& text() const { return shown; }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    void show (float db);

    juce::RangedAudioParameter& floor;
    FloorControl& graphControl;
    juce::ParameterAttachment attachment;
    juce::String shown;
    bool isOn = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloorSelector)
};
