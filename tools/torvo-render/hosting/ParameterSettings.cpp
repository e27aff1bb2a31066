#include "hosting/ParameterSettings.h"

#include "PlainNumber.h"
#include "ToolError.h"
#include "processor/TorvoParameters.h"

#include <iterator>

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

// A float parameter takes a plain number within the range the plug-in reports; the
// number read is the number applied.
float numberValue (juce::AudioProcessorParameter& param, const ParameterSetting& setting)
{
    const auto min = param.getText (0.0f, 64).getDoubleValue();
    const auto max = param.getText (1.0f, 64).getDoubleValue();
    const auto value = plainNumber (setting.value);

    if (! value)
        badValue (setting.id + " needs a number, not '" + setting.value + "'");
    if (*value < min || *value > max)
        badValue (setting.id + " must lie within " + param.getText (0.0f, 64) + " .. " + param.getText (1.0f, 64)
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
