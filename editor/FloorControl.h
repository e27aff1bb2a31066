#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// FLOOR, set in the history graph, which it covers without drawing anything: a click offers
// Off, Auto and a choice of levels; while a level is set, its line can be dragged up and
// down, by as many decibels as the graph's scale gives the distance (four pixels to one).
// So the graph looks as it did while the floor is Off.
class FloorControl final : public juce::Component
{
public:
    explicit FloorControl (juce::RangedAudioParameter& floor);

    // The menu a click opens, each item setting the floor as one change the host records.
    juce::PopupMenu menu();

    // The legal level nearest to a level in dB that stays a level: neither end's word, which
    // a line cannot show.
    static float nearestLevel (const juce::RangedAudioParameter& floor, float db);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;

private:
    // True if a level is set and the point, in this component's pixels, is on its line.
    bool isOnLine (juce::Point<float>) const;
    float level() const;

    juce::RangedAudioParameter& floor;
    juce::ParameterAttachment attachment;
    bool dragging = false;
    float levelAtPress = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloorControl)
};
