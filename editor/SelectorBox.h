#pragma once

#include <juce_graphics/juce_graphics.h>

// The box in which the floor's and the trim's selectors say their setting: the switches'
// value text on the graph's panel, outlined in the floor line's blue while the setting is
// on, with an arrow in its right end when a click opens a menu.
namespace selector_box
{
    // Within the component, on half pixels so that its 1-pixel outline is sharp at scale 1.
    inline const juce::Rectangle<float> area { 0.5f, 2.5f, 59.0f, 19.0f };
    inline constexpr float arrowWidth = 10.0f;

    enum class Click { opensAMenu, toggles };

    void paint (juce::Graphics&, const juce::String& text, bool isOn, Click);
}
