#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The eight host-automatable parameters. The ID strings are the keys under which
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

    // The type of the parameter tree, and the root tag of the saved state.
    inline constexpr const char* stateType = "PARAMS";

    // The type of the child that holds one parameter's value.
    inline constexpr const char* valueType = "PARAM";

    // In host index order.
    inline constexpr const char* allIds[] = { inputGain, lowGain, lowThreshold, compThreshold,
                                              compRatio, compAttack, compRelease, makeupGain };

    juce::AudioProcessorValueTreeState::ParameterLayout createLayout();
}
