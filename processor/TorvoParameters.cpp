#include "processor/TorvoParameters.h"

namespace TorvoParameters
{
namespace
{
    std::unique_ptr<juce::RangedAudioParameter> decibels (const char* id, const char* name,
                                                          float min, float max, float defaultValue)
    {
        // Linear range snapping to tenths of a decibel.
        return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id },
                                                            name,
                                                            juce::NormalisableRange<float> (min, max, 0.1f, 1.0f),
                                                            defaultValue);
    }

    std::unique_ptr<juce::RangedAudioParameter> choice (const char* id, const char* name,
                                                        const juce::StringArray& choices)
    {
        return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id }, name, choices, 0);
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> params;
    params.push_back (decibels (inputGain,     "Input Gain",     -12.0f, 12.0f,   0.0f));
    params.push_back (decibels (lowGain,       "Low Gain",         0.0f, 18.0f,   6.0f));
    params.push_back (decibels (lowThreshold,  "Low Threshold",  -48.0f, -12.0f, -24.0f));
    params.push_back (decibels (compThreshold, "Comp Threshold", -48.0f,  0.0f,   0.0f));
    params.push_back (choice (compRatio,   "Comp Ratio",   { "Soft", "Hard", "Limiter" }));
    params.push_back (choice (compAttack,  "Comp Attack",  { "Fast", "Slow" }));
    params.push_back (choice (compRelease, "Comp Release", { "Fast", "Slow" }));
    params.push_back (decibels (makeupGain,    "Makeup Gain",    -12.0f, 12.0f,   0.0f));
    return { params.begin(), params.end() };
}
}
