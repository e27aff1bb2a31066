/*
 * Keeps a two-state box in step with its parameter: a click only sends the other value to the
 * parameter, and the attachment's callback then updates the text and outline.
 */
#include "editor/TrimSelector.h"

#include "editor/SelectorBox.h"
#include "processor/TorvoParameters.h"

TrimSelector::TrimSelector (juce::RangedAudioParameter& trimParameter)
    : trim (trimParameter),
      attachment (trimParameter, [this] (float choice) { show (choice); }, nullptr)
{
    setTitle ("Trim");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Without this call the box would stay blank until the parameter first changes.
    attachment.sendInitialUpdate();
}

void TrimSelector::show (float choice)
{
    shown = trim.getText (trim.convertTo0to1 (choice), 0);
    isOn = (int) choice == TorvoParameters::trimAuto;
    repaint();
}

void TrimSelector::paint (juce::Graphics& g)
{
    selector_box::paint (g, shown, isOn, selector_box::Click::toggles);
}

void TrimSelector::mouseDown (const juce::MouseEvent&)
{
    attachment.setValueAsCompleteGesture ((float) (isOn ? TorvoParameters::trimOff : TorvoParameters::trimAuto));
}
