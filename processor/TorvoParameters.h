#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The ten host-automatable parameters. The ID strings are the keys under which
// hosts store automation and saved values: they must never change.
namespace TorvoParameters
{
    inline constexpr const char* inputGain     = "INPUT_GAIN";
    inline constexpr const char* lowGain       = "LOW_GAIN";
    inline constexpr const char* lowThreshold  = "LOW_THRESHOLD";
    inline constexpr const char* compThreshold = "COMP_THRESHOLD";
    inline constexpr const char* compRatio     = "COMP_RATIO";
    inline constexpr const char* compAttack    = "COMP_ATTACK";
    inline constexpr const char* compRelease   = "COMP_RELEASE";
    inline constexpr const char* makeupGain    = "MAKEUP_GAIN";
    inline constexpr const char* floor         = "FLOOR";
    inline constexpr const char* trim          = "TRIM";

    // FLOOR at its bottom end, its default, is Off; at its top end it is Auto, a floor that
    // follows the recording's own noise.
    inline constexpr float floorOffDb = -80.0f, floorAutoDb = -20.0f;

    // True for a FLOOR value that is a level, neither Off nor Auto.
    inline bool isFloorLevel (float db) { return db > floorOffDb && db < floorAutoDb; }

    // The type of the parameter tree, and the root tag of the saved state.
    inline constexpr const char* stateType = "PARAMS";

    // The type of the child that holds one parameter's value.
    inline constexpr const char* valueType = "PARAM";

    // TRIM's choices: Off, or Auto, a trim that brings the voice's own level to the one the
    // thresholds are set for.
    inline constexpr int trimOff = 0, trimAuto = 1;

    // In host index order. FLOOR and then TRIM came after the first eight were stored by
    // hosts: each stays where it came.
    inline constexpr const char* allIds[] = { inputGain, lowGain, lowThreshold, compThreshold,
                                              compRatio, compAttack, compRelease, makeupGain, floor, trim };

    // How many of allIds, from the first, each earlier release saved: 1.2.0 the first
    // eight, 1.3.0 FLOOR too. A whole state of such a release holds exactly those.
    inline constexpr int countsSavedByEarlierReleases[] = { 8, 9 };

    juce::AudioProcessorValueTreeState::ParameterLayout createLayout();
}
