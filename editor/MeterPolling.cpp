#include "editor/TorvoAudioProcessorEditor.h"

namespace
{
constexpr size_t maxHistoryEntries = 240;

void append (std::vector<float>& history, float value)
{
    history.push_back (value);

    if (history.size() > maxHistoryEntries)
        history.erase (history.begin());
}
}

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

    append (inputHistory, audioProcessor.meterInput.load());
    append (outputHistory, audioProcessor.meterOutput.load());
    append (levellerHistory, audioProcessor.meterLeveller.load());
    append (lowThresholdHistory, audioProcessor.parameters.getRawParameterValue ("LOW_THRESHOLD")->load());
    append (compThresholdHistory, audioProcessor.parameters.getRawParameterValue ("COMP_THRESHOLD")->load());

    repaint();
}
