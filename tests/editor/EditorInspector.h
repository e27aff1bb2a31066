/*
 * Hands tests references to the editor's private histories, floor and trim controls and meters, so
 * what they read or change is the editor's live state.
 */
#pragma once

#include "editor/TorvoAudioProcessorEditor.h"

// Lets the tests read the editor's private state and drive its timer.
struct EditorInspector
{
    // The index is not checked and must be 0 to 5. EditorTests.cpp names the first five in its
    // History enum, so the two orders must agree.
    static std::vector<float>& history (TorvoAudioProcessorEditor& e, int which)
    {
        std::vector<float>* all[] = { &e.inputHistory, &e.outputHistory, &e.levellerHistory,
                                      &e.lowThresholdHistory, &e.compThresholdHistory, &e.floorHistory };
        return *all[which];
    }

    static FloorControl& floorControl (TorvoAudioProcessorEditor& e) { return e.floorControl; }
    static FloorSelector& floorSelector (TorvoAudioProcessorEditor& e) { return e.floorSelector; }
    static TrimSelector& trimSelector (TorvoAudioProcessorEditor& e) { return e.trimSelector; }
    static juce::Label& trimReadout (TorvoAudioProcessorEditor& e) { return e.trimReadout; }

    // Takes 0 to 3, unchecked, in the order listed here.
    static FlatLevelMeter& meter (TorvoAudioProcessorEditor& e, int which)
    {
        FlatLevelMeter* all[] = { &e.inputMeter, &e.gainMeter, &e.grMeter, &e.outputMeter };
        return *all[which];
    }
};
