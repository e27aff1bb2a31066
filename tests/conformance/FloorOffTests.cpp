#include "presets/FactoryPresets.h"
#include "support/Fingerprints.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// What version 1.2.0 rendered and drew, by tests/support/Fingerprints.h: "render SETTING
// CHANNELS HASH" and "editor SCALE HASH", one a line.
std::map<std::string, std::string> firstReleaseFingerprints()
{
    std::map<std::string, std::string> byName;
    juce::StringArray lines;
    juce::File (TORVO_FIXTURES_DIR).getChildFile ("fingerprints-1.2.0.txt").readLines (lines);
    for (const auto& line : lines)
        if (const auto lastSpace = line.lastIndexOfChar (' '); lastSpace > 0)
            byName[line.substring (0, lastSpace).toStdString()] = line.substring (lastSpace + 1).toStdString();
    return byName;
}

std::string hex (std::uint64_t h)
{
    return juce::String::toHexString ((juce::int64) h).paddedLeft ('0', 16).toStdString();
}
}

// With FLOOR at its default, Off, the plug-in renders every sample and publishes every level
// as the release before it did, at the defaults and with each factory preset's other values,
// in mono and stereo.
TEST (FloorOff, RendersAsTheFirstReleaseDid)
{
    const auto expected = firstReleaseFingerprints();
    std::vector<std::pair<std::string, std::vector<const char*>>> settings { { "defaults", {} } };
    for (const auto& preset : factoryPresets)
    {
        std::vector<const char*> texts (preset.values.begin(), preset.values.end());
        ASSERT_EQ (juce::String (texts.back()), "Auto");
        texts.back() = "Off";
        settings.push_back ({ preset.name, texts });
    }

    for (const auto& [name, texts] : settings)
        for (const auto channels : { 1, 2 })
        {
            const auto key = "render " + name + " " + std::to_string (channels);
            ASSERT_EQ (expected.count (key), 1u) << key;
            EXPECT_EQ (hex (fingerprints::render (channels, texts)), expected.at (key)) << key;
        }
}

// With FLOOR Off the editor shows not one pixel other than the release before it.
TEST (FloorOff, TheEditorDrawsAsTheFirstReleaseDid)
{
    const auto expected = firstReleaseFingerprints();
    for (const auto* scale : { "1.0", "1.5", "2.0" })
    {
        const auto key = std::string ("editor ") + scale;
        ASSERT_EQ (expected.count (key), 1u) << key;
        EXPECT_EQ (hex (fingerprints::editor (juce::String (scale).getFloatValue())), expected.at (key)) << key;
    }
}
