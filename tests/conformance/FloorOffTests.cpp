#include "support/Fingerprints.h"

#include <gtest/gtest.h>

namespace
{
// What version 1.2.0 rendered and drew.
const char* const firstRelease = "fingerprints-1.2.0.txt";
}

// With FLOOR at its default, Off, the plug-in renders every sample and publishes every level
// as the release before it did, at the defaults and with the factory presets' other values
// as they were when the floor came, in mono and stereo.
TEST (FloorOff, RendersAsTheFirstReleaseDid)
{
    auto settings = fingerprints::presetsWithFloor ("Off");
    settings.insert (settings.begin(), { "defaults", {} });
    fingerprints::expectRendersAsKept (fingerprints::fixture (firstRelease), settings);
}

// With FLOOR Off the editor at its own size shows not one pixel other than the release
// before it outside the floor's selector, which lies where that release showed black, when
// its title names that release.
// Larger scales draw the controls from finer artwork since.
TEST (FloorOff, TheEditorDrawsAsTheFirstReleaseDidBesideTheFloorSelector)
{
    const auto expected = fingerprints::fixture (firstRelease);
    ASSERT_EQ (expected.count ("editor 1.0"), 1u);
    const auto picture = fingerprints::drawEditor (1.0f, fingerprints::keptTitle);
    EXPECT_EQ (picture.selectorsArea, juce::Rectangle<float> (500.0f, 220.0f, 60.0f, 78.0f)) << "the area left out";
    EXPECT_EQ (fingerprints::hex (fingerprints::hash (fingerprints::withoutSelectors (picture))), expected.at ("editor 1.0"));
}
