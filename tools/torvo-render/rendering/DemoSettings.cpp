/*
 * Turns the demo's options into the renders it makes: its own with the demo's preset, and a
 * comparison with the defaults and the other factory presets. demoComparesSettings tells whether
 * the user left that choice to the demo.
 */
#include "rendering/DemoSettings.h"

#include "presets/FactoryPresets.h"

bool demoComparesSettings (const Options& options)
{
    return options.demo && options.settings.empty() && options.preset.isEmpty() && options.loadState == juce::File();
}

Options withDemoPreset (Options options)
{
    options.preset = demoPreset;
    options.settings = presetSettings (*findFactoryPreset (demoPreset));
    return options;
}

std::vector<DemoSetting> demoComparison (const Options& demo)
{
    const auto dir = demo.output.getParentDirectory();
    const auto only = [&demo, &dir] (const juce::String& slug)
    {
        // Fresh options rather than a copy, so that a plot or a saved state asked for the demo is
        // not written again by each comparison.
        Options options;
        options.input = demo.input;
        options.output = dir.getChildFile ("speech-" + slug + ".wav");
        options.bundle = demo.bundle;
        options.blockSize = demo.blockSize;
        options.demo = true;
        return options;
    };

    std::vector<DemoSetting> comparison { { "defaults", only ("defaults") } };
    for (const auto& preset : factoryPresets)
    {
        if (juce::String (preset.name) == demoPreset)
            continue;
        auto options = only (presetSlug (preset));
        options.preset = preset.name;
        options.settings = presetSettings (preset);
        comparison.push_back ({ preset.name, options });
    }
    return comparison;
}
