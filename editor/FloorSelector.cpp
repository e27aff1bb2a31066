#include "editor/FloorSelector.h"

#include "processor/TorvoParameters.h"
#include "skins/TorvoFont.h"

namespace
{
// The switches' value text, the graph's panel and its floor line, the meters' tick marks.
const juce::Colour textColour { 0xffaabbcc };
const juce::Colour boxFill { 0xff0d1117 };
const juce::Colour outlineOn = juce::Colour (0xff6aa0e0).withAlpha (0.7f);
const juce::Colour outlineOff { 0xff445566 };

// The box within the component, on half pixels so that its 1-pixel outline is sharp at
// scale 1; the arrow that says it opens a menu sits in its right end.
const juce::Rectangle<float> box { 0.5f, 2.5f, 59.0f, 19.0f };
constexpr float arrowWidth = 10.0f;
constexpr float levelStepDb = 1.0f;
}

FloorSelector::FloorSelector (juce::RangedAudioParameter& floorParameter, FloorControl& control)
    : floor (floorParameter),
      graphControl (control),
      attachment (floorParameter, [this] (float db) { show (db); }, nullptr)
{
    setTitle ("Floor");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    attachment.sendInitialUpdate();
}

void FloorSelector::show (float db)
{
    // The parameter's own words and digits; a level says its unit, as the graph's line does.
    shown = floor.getText (floor.convertTo0to1 (db), 0) + (TorvoParameters::isFloorLevel (db) ? " dB" : "");
    isOn = db > TorvoParameters::floorOffDb;
    repaint();
}

void FloorSelector::paint (juce::Graphics& g)
{
    g.setColour (boxFill);
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (isOn ? outlineOn : outlineOff);
    g.drawRoundedRectangle (box, 3.0f, 1.0f);

    g.setColour (textColour);
    g.setFont (regularFont (11.0f));
    g.drawText (shown, box.withTrimmedRight (arrowWidth - 2.0f), juce::Justification::centred, false);

    const auto tip = juce::Point<float> (box.getRight() - arrowWidth / 2.0f, box.getCentreY() + 1.5f);
    juce::Path arrow;
    arrow.addTriangle (tip.translated (-3.0f, -3.0f), tip.translated (3.0f, -3.0f), tip);
    g.setColour (textColour.withAlpha (0.7f));
    g.fillPath (arrow);
}

void FloorSelector::mouseDown (const juce::MouseEvent&)
{
    graphControl.menu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this));
}

void FloorSelector::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const auto db = floor.convertFrom0to1 (floor.getValue());
    if (! TorvoParameters::isFloorLevel (db) || wheel.deltaY == 0.0f)
        return;

    const auto step = (wheel.deltaY > 0.0f) != wheel.isReversed ? levelStepDb : -levelStepDb;
    attachment.setValueAsCompleteGesture (FloorControl::nearestLevel (floor, db + step));
}
