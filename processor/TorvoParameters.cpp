/*
 * Builds the parameter set that the processor's value tree is created from. Three local helpers
 * each make one parameter: a decibel value, a decibel value with named ends, or a list of choices.
 * createLayout() calls them in host index order and hands the result over as one layout.
 */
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

    // A level in dB whose bottom end, the default, reads "Off" and whose top end "Auto".
    std::unique_ptr<juce::RangedAudioParameter> floorLevel (const char* id, const char* name, float off, float automatic)
    {
        const juce::NormalisableRange<float> range (off, automatic, 0.1f, 1.0f);
        const auto toText = [off, automatic] (float value, int)
        {
            // At the ends the word replaces the number: -80 reads "Off", -79.9 reads "-79.9" and
            // -20 reads "Auto". One decimal is enough, as the range steps by 0.1.
            return value <= off ? juce::String ("Off") : value >= automatic ? juce::String ("Auto") : juce::String (value, 1);
        };
        // The range is captured by value because the parameter keeps this function after
        // floorLevel() has returned.
        const auto fromText = [range] (const juce::String& text)
        {
            const auto word = text.trim();
            if (word.equalsIgnoreCase ("Off"))
                return range.start;
            if (word.equalsIgnoreCase ("Auto"))
                return range.end;
            // Typed numbers are limited and rounded to the range: -45.26 becomes -45.3, and -100
            // becomes -80, which is Off.
            return range.snapToLegalValue (word.getFloatValue());
        };
        return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id }, name, range, off, juce::String(),
                                                            juce::AudioProcessorParameter::genericParameter, toText, fromText);
    }

    // The value is an index into the choices, and the first, index 0, is the default.
    std::unique_ptr<juce::RangedAudioParameter> choice (const char* id, const char* name,
                                                        const juce::StringArray& choices)
    {
        return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id }, name, choices, 0);
    }
}

// The order must match allIds: setStateInformation() compares a parameter's index here with the
// number of IDs an earlier release saved. A new parameter therefore goes last.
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
    params.push_back (floorLevel (floor, "Floor", floorOffDb, floorAutoDb));
    // These words must stay in the order of trimOff and trimAuto, 0 and 1.
    params.push_back (choice (trim, "Trim", { "Off", "Auto" }));
    return { params.begin(), params.end() };
}
}
