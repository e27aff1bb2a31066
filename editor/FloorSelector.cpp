/*
 * Shows the floor parameter as text in a box and changes it by menu or wheel. The attachment calls
 * show() with each new value, so changes made here, in the graph or by the host all reach the box
 * the same way.
 */
#include "editor/FloorSelector.h"

#include "editor/SelectorBox.h"
#include "processor/TorvoParameters.h"

namespace
{
constexpr float levelStepDb = 1.0f;
}

FloorSelector::FloorSelector (juce::RangedAudioParameter& floorParameter, FloorControl& control)
    : floor (floorParameter),
      graphControl (control),
      attachment (floorParameter, [this] (float db) { show (db); }, nullptr)
{
    setTitle ("Floor");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Fills in the text before any change arrives.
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
    selector_box::paint (g, shown, isOn, selector_box::Click::opensAMenu);
}

void FloorSelector::mouseDown (const juce::MouseEvent&)
{
    graphControl.menu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this));
}

void FloorSelector::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const auto db = floor.convertFrom0to1 (floor.getValue());
    // Off and Auto have no level to step from, and a purely sideways scroll has no direction to
    // use.
    if (! TorvoParameters::isFloorLevel (db) || wheel.deltaY == 0.0f)
        return;

    // A reversed wheel flips the sign: from -50 dB, a positive delta gives -49, or -51 if
    // reversed.
    const auto step = (wheel.deltaY > 0.0f) != wheel.isReversed ? levelStepDb : -levelStepDb;
    attachment.setValueAsCompleteGesture (FloorControl::nearestLevel (floor, db + step));
}
