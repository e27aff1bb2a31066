/*
 * Draws a selector's box as a filled and outlined rounded rectangle, centred text over it and,
 * where a click opens a menu, a small down arrow.
 */
#include "editor/SelectorBox.h"

#include "skins/TorvoFont.h"

namespace
{
const juce::Colour textColour { 0xffaabbcc };
const juce::Colour boxFill { 0xff0d1117 };
const juce::Colour outlineOn = juce::Colour (0xff6aa0e0).withAlpha (0.7f);
const juce::Colour outlineOff { 0xff445566 };
}

void selector_box::paint (juce::Graphics& g, const juce::String& text, bool isOn, Click click)
{
    const auto opensAMenu = click == Click::opensAMenu;
    g.setColour (boxFill);
    g.fillRoundedRectangle (area, 3.0f);
    g.setColour (isOn ? outlineOn : outlineOff);
    g.drawRoundedRectangle (area, 3.0f, 1.0f);

    g.setColour (textColour);
    g.setFont (regularFont (11.0f));
    // With an arrow the text gives up 8 units on the right and is centred in the remaining 51 of
    // 59.
    g.drawText (text, opensAMenu ? area.withTrimmedRight (arrowWidth - 2.0f) : area, juce::Justification::centred, false);
    if (! opensAMenu)
        return;

    // Works out to (54.5, 13.5), so the 3-unit-high arrow is centred on the box's middle, y 12.
    const auto tip = juce::Point<float> (area.getRight() - arrowWidth / 2.0f, area.getCentreY() + 1.5f);
    juce::Path arrow;
    arrow.addTriangle (tip.translated (-3.0f, -3.0f), tip.translated (3.0f, -3.0f), tip);
    g.setColour (textColour.withAlpha (0.7f));
    g.fillPath (arrow);
}
