#include "editor/TorvoAudioProcessorEditor.h"
#include "processor/TorvoParameters.h"

#include <cmath>
#include <limits>

void TorvoAudioProcessorEditor::timerCallback()
{
    inputMeter.setLevel (audioProcessor.meterInput.load());
    gainMeter.setLevel (audioProcessor.meterLeveller.load());
    grMeter.setLevel (audioProcessor.meterCompressor.load());
    outputMeter.setLevel (audioProcessor.meterOutput.load());
    showTrim();

    // The history takes every second tick: 240 entries span about 16 seconds.
    if (++historyDivider < 2)
        return;

    historyDivider = 0;

    inputHistory.push_back (audioProcessor.meterInput.load());
    outputHistory.push_back (audioProcessor.meterOutput.load());
    levellerHistory.push_back (audioProcessor.meterLeveller.load());
    lowThresholdHistory.push_back (audioProcessor.parameters.getRawParameterValue ("LOW_THRESHOLD")->load());
    compThresholdHistory.push_back (audioProcessor.parameters.getRawParameterValue ("COMP_THRESHOLD")->load());
    floorHistory.push_back (shownFloorDb());

    // Plain arrays, oldest first: the graph reads entry i at position i.
    for (auto* history : { &inputHistory, &outputHistory, &levellerHistory, &lowThresholdHistory, &compThresholdHistory, &floorHistory })
        if (history->size() > historyLength)
            history->erase (history->begin());

    // Only the graph follows the history, and it is repainted only when it looks different.
    if (graph.update (inputHistory, outputHistory, levellerHistory, lowThresholdHistory, compThresholdHistory, floorHistory))
        repaint (graph.changedArea());
}

// A level as it is set, at once, also while no audio runs; Auto's as the leveller found it,
// to half a decibel: it moves with every breath of the room, and a line that moves makes
// the whole graph be drawn again. Off is no line: -inf.
float TorvoAudioProcessorEditor::shownFloorDb() const
{
    const auto setting = audioProcessor.parameters.getRawParameterValue (TorvoParameters::floor)->load();
    if (TorvoParameters::isFloorLevel (setting))
        return setting;
    if (setting <= TorvoParameters::floorOffDb)
        return -std::numeric_limits<float>::infinity();
    return std::round (audioProcessor.meterFloor.load() * 2.0f) * 0.5f;
}

// Text is made only when what it says changes: ticks at rest make nothing.
void TorvoAudioProcessorEditor::showTrim()
{
    const auto on = (int) audioProcessor.parameters.getRawParameterValue (TorvoParameters::trim)->load() == TorvoParameters::trimAuto;
    const auto trimDb = std::round (audioProcessor.meterTrim.load() * 10.0f) * 0.1f;
    const auto shown = on || trimDb != 0.0f ? trimDb : std::numeric_limits<float>::quiet_NaN();
    if (shown == shownTrimDb || (std::isnan (shown) && std::isnan (shownTrimDb)))
        return;
    shownTrimDb = shown;
    const auto text = std::isnan (shown)    ? juce::String()
                      : shown == 0.0f       ? juce::String ("Trim 0.0 dB")
                                            : "Trim " + juce::String (shown > 0.0f ? "+" : "") + juce::String (shown, 1) + " dB";
    trimReadout.setText (text, juce::dontSendNotification);
}
