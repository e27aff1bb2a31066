#include "support/Fingerprints.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// What version 1.2.0 rendered and drew.
std::map<std::string, std::string> firstReleaseFingerprints()
{
    return fingerprints::fixture ("fingerprints-1.2.0.txt");
}

using fingerprints::hex;
}

// With FLOOR at its default, Off, the plug-in renders every sample and publishes every level
// as the release before it did, at the defaults and with the factory presets' other values
// as they were when the floor came, in mono and stereo.
TEST (FloorOff, RendersAsTheFirstReleaseDid)
{
    const auto expected = firstReleaseFingerprints();
    const std::pair<std::string, std::vector<const char*>> settings[] = {
        { "defaults", {} },
        { "Interview", { "0", "12", "-30", "-24", "Hard", "Fast", "Slow", "0", "Off" } },
        { "Narration", { "0", "15", "-24", "-18", "Hard", "Fast", "Slow", "0", "Off" } },
        { "Voice-over", { "0", "9", "-24", "-24", "Limiter", "Fast", "Fast", "6", "Off" } },
        { "Gentle", { "0", "6", "-30", "-18", "Soft", "Slow", "Slow", "0", "Off" } },
    };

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
