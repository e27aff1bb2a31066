// The Debian package that CPack makes from this build.
#include "presets/FactoryPresets.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

// Runs CPack on this build's configuration and inspects the resulting .deb with dpkg-deb instead
// of installing it. The first half checks the file list, the second half the dependency fields.
// The asserts on CPack's exit code and on exactly one .deb must come first, because the later
// steps read debs[0].
TEST (Package, DebianPackageInstallsTheBundlesThePresetsAndTheRenderer)
{
    const auto out = juce::File (TORVO_ARTIFACTS_DIR).getChildFile ("package");
    // A package of another version left from an earlier run would be counted below, and one of the
    // same name could stand in for a package CPack did not make.
    out.deleteRecursively();

    const auto cpack = runProgram ({ TORVO_CPACK_COMMAND, "--config", TORVO_CPACK_CONFIG, "-B", out.getFullPathName() });
    ASSERT_EQ (cpack.exitCode, 0) << cpack.out << cpack.err;

    const auto debs = out.findChildFiles (juce::File::findFiles, false, "*.deb");
    ASSERT_EQ (debs.size(), 1);
    EXPECT_TRUE (debs[0].getFileName().startsWith ("torvo-one_" TORVO_VERSION "_")) << debs[0].getFileName();

    const auto contents = runProgram ({ "dpkg-deb", "--contents", debs[0].getFullPathName() });
    ASSERT_EQ (contents.exitCode, 0) << contents.err;
    // dpkg-deb lists one entry per line with the path last, so the leading space and the newline
    // pin the whole path.
    EXPECT_TRUE (contents.out.contains (" ./usr/bin/torvo-render\n")) << contents.out;
    EXPECT_TRUE (contents.out.contains (" ./usr/lib/vst3/Torvo-One.vst3/Contents/x86_64-linux/Torvo-One.so\n")) << contents.out;
    for (const auto* file : { "libTorvo-One.so", "manifest.ttl", "torvo-one.ttl", "presets.ttl" })
        EXPECT_TRUE (contents.out.contains (juce::String (" ./usr/lib/lv2/Torvo-One.lv2/") + file + "\n")) << contents.out;
    for (const auto& preset : factoryPresetNames())
        EXPECT_TRUE (contents.out.contains (" ./usr/share/vst3/presets/BrindlePlugins/Torvo-One/" + preset + ".vstpreset\n"))
            << contents.out;

    // A user installing the plug-ins gets no X server: what only the renderer's demo and
    // editor picture run is recommended, not required.
    const auto field = [&debs] (const char* name)
    {
        const auto run = runProgram ({ "dpkg-deb", "--field", debs[0].getFullPathName(), name });
        EXPECT_EQ (run.exitCode, 0) << run.err;
        return juce::StringArray::fromTokens (run.out.trim(), ",", {});
    };
    // The trim comes before the cut: a token after a comma starts with a space, and cutting there
    // first would leave an empty name.
    const auto packageNames = [] (juce::StringArray relations)
    {
        // "libsndfile1 (>= 1.0.20)" -> "libsndfile1"
        for (auto& relation : relations)
            relation = relation.trim().upToFirstOccurrenceOf (" ", false, false);
        return relations;
    };
    const auto depends = packageNames (field ("Depends"));
    const auto recommends = packageNames (field ("Recommends"));
    EXPECT_TRUE (depends.contains ("libsndfile1")) << depends.joinIntoString (", ");
    for (const auto* package : { "espeak-ng", "xvfb" })
    {
        EXPECT_FALSE (depends.contains (package)) << depends.joinIntoString (", ");
        EXPECT_TRUE (recommends.contains (package)) << recommends.joinIntoString (", ");
    }
}
