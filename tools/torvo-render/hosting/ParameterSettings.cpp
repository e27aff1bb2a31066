#include "hosting/ParameterSettings.h"

#include "PlainNumber.h"
#include "ToolError.h"
#include "processor/TorvoParameters.h"

#include <iterator>
#include <optional>

namespace
{
[[noreturn]] void badValue (const juce::String& message)
{
    throw ToolError (ExitCode::badArguments, message.toStdString());
}

juce::AudioProcessorParameter& parameterFor (juce::AudioPluginInstance& plugin, const juce::String& id)
{
    // The IDs in host order: the hosted plug-in lists its parameters in the same order.
    const auto& ids = TorvoParameters::allIds;
    const auto found = std::find_if (std::begin (ids), std::end (ids), [&] (const char* known) { return id == known; });

    if (found == std::end (ids))
        badValue ("unknown parameter '" + id + "'; known: " + juce::StringArray (ids, (int) std::size (ids)).joinIntoString (", "));
    return *plugin.getParameters()[(int) std::distance (std::begin (ids), found)];
}

// A choice parameter takes one of its names, in any letter case.
float choiceValue (juce::AudioProcessorParameter& param, const ParameterSetting& setting)
{
    const auto last = param.getNumSteps() - 1;
    juce::StringArray names;
    for (int i = 0; i <= last; ++i)
        names.add (param.getText ((float) i / (float) last, 64));

    const auto index = names.indexOf (setting.value, true);
    if (index < 0)
        badValue (setting.id + " is one of " + names.joinIntoString (", ") + ", not '" + setting.value + "'");
    return (float) index / (float) last;
}

// The number a float parameter shows nearest one end of its range, stepping in past a name
// that end shows instead ("Off").
std::optional<double> numberNearEnd (juce::AudioProcessorParameter& param, float end)
{
    for (auto inward = 0.0f; inward < 0.01f; inward += 1.0e-4f)
        if (const auto shown = plainNumber (param.getText (end == 0.0f ? inward : 1.0f - inward, 64)))
            return shown;
    return std::nullopt;
}

// A float parameter takes the name one end of its range shows ("Off", "Auto"), in any letter
// case, or a plain number within the numbers it shows; the number read is the number applied.
float numberValue (juce::AudioProcessorParameter& param, const ParameterSetting& setting)
{
    juce::String names;
    for (const auto end : { 0.0f, 1.0f })
    {
        const auto name = param.getText (end, 64);
        if (plainNumber (name))
            continue;
        if (setting.value.equalsIgnoreCase (name))
            return end;
        names << name << ", ";
    }

    const auto min = numberNearEnd (param, 0.0f), max = numberNearEnd (param, 1.0f);
    const auto value = plainNumber (setting.value);

    if (! value)
        badValue (setting.id + " needs " + names + (names.isEmpty() ? "" : "or ") + "a number, not '" + setting.value + "'");
    if (! min || ! max || *value < *min || *value > *max)
        badValue (setting.id + " must lie within " + juce::String (min.value_or (0.0), 1) + " .. " + juce::String (max.value_or (0.0), 1)
                  + ", not " + setting.value);
    return param.getValueForText (juce::String (*value, 6));
}
} // namespace

void applySettings (juce::AudioPluginInstance& plugin, const std::vector<ParameterSetting>& settings)
{
    std::vector<std::pair<juce::AudioProcessorParameter*, float>> checked;

    for (const auto& setting : settings)
    {
        auto& param = parameterFor (plugin, setting.id);
        checked.emplace_back (&param, param.isDiscrete() ? choiceValue (param, setting) : numberValue (param, setting));
    }

    for (const auto& [param, value] : checked)
        param->setValueNotifyingHost (value);
}
