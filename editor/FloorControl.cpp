/*
 * Turns mouse input over the graph into changes of the floor parameter. A press on the line of a
 * set level starts a drag, which runs as one gesture until the button is released; any other press
 * opens the menu, whose items each make a complete gesture. No level is kept between presses: it
 * is read from the parameter when needed.
 */
#include "editor/FloorControl.h"

#include "editor/HistoryGraph.h"
#include "processor/TorvoParameters.h"

namespace
{
// How near the line, in pixels, a press takes hold of it.
constexpr float grabDistance = 4.0f;

// The levels the menu offers, in dB: from a quiet studio's to a noisy room's.
constexpr float menuLevels[] = { -70.0f, -65.0f, -60.0f, -55.0f, -50.0f, -45.0f, -40.0f, -35.0f, -30.0f };
}

FloorControl::FloorControl (juce::RangedAudioParameter& floorParameter)
    : floor (floorParameter), attachment (floorParameter, [] (float) {}, nullptr)
{
    setInterceptsMouseClicks (true, false);
}

juce::PopupMenu FloorControl::menu()
{
    const auto current = level();
    const auto item = [this, current] (const juce::String& text, float value)
    {
        juce::PopupMenu::Item i (text);
        // Both sides have been snapped to the parameter's range, so an exact comparison finds the
        // current setting.
        i.isTicked = current == floor.getNormalisableRange().snapToLegalValue (value);
        i.action = [this, value] { attachment.setValueAsCompleteGesture (value); };
        return i;
    };

    juce::PopupMenu m;
    m.addSectionHeader ("Floor");
    m.addItem (item ("Off", TorvoParameters::floorOffDb));
    m.addItem (item ("Auto: follows the room's noise", TorvoParameters::floorAutoDb));
    m.addSeparator();
    for (const auto level : menuLevels)
        m.addItem (item (juce::String (level, 0) + " dB", level));
    return m;
}

void FloorControl::mouseDown (const juce::MouseEvent& e)
{
    // A right click opens the menu even on the line.
    if (e.mods.isLeftButtonDown() && isOnLine (e.position))
    {
        dragging = true;
        levelAtPress = level();
        attachment.beginGesture();
        return;
    }
    menu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition());
}

void FloorControl::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    const auto moved = HistoryGraph::levelChangeForMove ((float) e.getDistanceFromDragStartY());
    // Counted from the level at the press, so rounding does not build up during a drag: 20 pixels
    // down from -50 dB asks for -55 dB.
    attachment.setValueAsPartOfGesture (nearestLevel (floor, levelAtPress + moved));
}

void FloorControl::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;
    dragging = false;
    attachment.endGesture();
}

void FloorControl::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (isOnLine (e.position) ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

float FloorControl::nearestLevel (const juce::RangedAudioParameter& floorParameter, float db)
{
    const auto& range = floorParameter.getNormalisableRange();
    // One interval inside each end, so a drag cannot land on an end value.
    return range.snapToLegalValue (juce::jlimit (range.start + range.interval, range.end - range.interval, db));
}

float FloorControl::level() const
{
    return floor.convertFrom0to1 (floor.getValue());
}

bool FloorControl::isOnLine (juce::Point<float> position) const
{
    // The line's height is in editor pixels and the mouse's in this component's, hence getY().
    return TorvoParameters::isFloorLevel (level()) && std::abs (HistoryGraph::yForLevel (level()) - (float) getY() - position.y) <= grabDistance;
}
