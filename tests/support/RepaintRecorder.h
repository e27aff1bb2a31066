#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Sits where a window's repaint manager would: collects the areas that a component and
// its children ask to repaint, in the component's coordinates, and paints nothing.
class RepaintRecorder final : public juce::CachedComponentImage
{
public:
    explicit RepaintRecorder (juce::Component& c) : component (c) {}

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { areas.add (component.getLocalBounds()); return true; }
    bool invalidate (const juce::Rectangle<int>& area) override { areas.add (area); return true; }
    void releaseResources() override {}

    juce::RectangleList<int> areas;

private:
    juce::Component& component;
};
