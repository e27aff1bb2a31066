#include "editor/TorvoAudioProcessorEditor.h"

#include <cmath>

void TorvoAudioProcessorEditor::timerCallback()
{
    inputMeter.setLevel (audioProcessor.meterInput.load());
    gainMeter.setLevel (audioProcessor.meterLeveller.load());
    grMeter.setLevel (audioProcessor.meterCompressor.load());
    outputMeter.setLevel (audioProcessor.meterOutput.load());

    // The history takes every second tick: 240 entries span about 16 seconds.
    if (++historyDivider < 2)
        return;

    historyDivider = 0;

    inputHistory.push_back (audioProcessor.meterInput.load());
    outputHistory.push_back (audioProcessor.meterOutput.load());
    levellerHistory.push_back (audioProcessor.meterLeveller.load());
    lowThresholdHistory.push_back (audioProcessor.parameters.getRawParameterValue ("LOW_THRESHOLD")->load());
    compThresholdHistory.push_back (audioProcessor.parameters.getRawParameterValue ("COMP_THRESHOLD")->load());
    // To half a decibel: Auto's floor moves with every breath of the room, and a line that
    // moves makes the whole graph be drawn again.
    floorHistory.push_back (std::round (audioProcessor.meterFloor.load() * 2.0f) * 0.5f);

    // Plain arrays, oldest first: the graph reads entry i at position i.
    for (auto* history : { &inputHistory, &outputHistory, &levellerHistory, &lowThresholdHistory, &compThresholdHistory, &floorHistory })
        if (history->size() > historyLength)
            history->erase (history->begin());

    // Only the graph follows the history, and it is repainted only when it looks different.
    if (graph.update (inputHistory, outputHistory, levellerHistory, lowThresholdHistory, compThresholdHistory, floorHistory))
        repaint (graph.changedArea());
}
