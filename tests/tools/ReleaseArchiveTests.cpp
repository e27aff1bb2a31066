// The release archive, made from this build, unpacked and installed as a user would.
#include "lv2/Lv2Host.h"
#include "presets/FactoryPresets.h"
#include "tools/RenderToolSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Builds the release archive with the CMake script, unpacks it, runs its install.sh against a
// made-up home folder and uses what was installed there. The helpers read a library's needs with
// readelf and objdump, and load WAV files for comparison. The test carries one state through: each
// step relies on the files the step before it left, from archive to install, render and uninstall.
// The same speech goes through the installed VST3 by way of torvo-render and through the installed
// LV2 in this process, and the two outputs must agree bit for bit.
constexpr const char* archiveName = "torvo-one-" TORVO_VERSION "-linux-x86_64";

// What a distribution with glibc 2.35 or newer is sure to have for the bundles.
const std::set<juce::String> allowedLibraries { "libc.so.6", "libm.so.6", "ld-linux-x86-64.so.2", "libstdc++.so.6",
                                                "libgcc_s.so.1", "libfreetype.so.6", "libpng16.so.16", "libz.so.1" };

// readelf prints a dependency as a line such as "0x0000000000000001 (NEEDED) Shared library:
// [libm.so.6]", and the name is what stands between the brackets. A run that prints nothing gives
// an empty list, which the caller counts as a failure.
juce::StringArray neededLibraries (const juce::File& library)
{
    const auto dynamic = runProgram ({ "readelf", "--dynamic", library.getFullPathName() });
    juce::StringArray needed;
    for (const auto& line : juce::StringArray::fromLines (dynamic.out))
        if (line.contains ("(NEEDED)"))
            needed.add (line.fromFirstOccurrenceOf ("[", false, false).upToFirstOccurrenceOf ("]", false, false));
    return needed;
}

// The newest glibc symbol version the library asks for, e.g. 235 for GLIBC_2.35.
int newestGlibc (const juce::File& library)
{
    const auto symbols = runProgram ({ "objdump", "--dynamic-syms", library.getFullPathName() });
    int newest = 0;
    // Each round cuts the text just behind the next "GLIBC_2.", so the loop moves past one mention
    // at a time and ends when none is left.
    for (auto rest = symbols.out; rest.contains ("GLIBC_2."); rest = rest.fromFirstOccurrenceOf ("GLIBC_2.", false, false))
    {
        const auto version = rest.fromFirstOccurrenceOf ("GLIBC_2.", false, false).initialSectionContainingOnly ("0123456789");
        // Compared as numbers, 2.4 gives 204, 2.17 gives 217 and 2.35 gives 235; compared as text,
        // 2.4 would come out newest. A third part is dropped, so 2.2.5 gives 202.
        newest = juce::jmax (newest, 200 + version.getIntValue());
    }
    return newest;
}

juce::AudioBuffer<float> readWav (const juce::File& file)
{
    // The reader takes over the released stream, and the true makes createReaderFor delete it when
    // the file is no WAV, so the stream is freed either way. A null reader then becomes an empty
    // buffer, which fails the length comparison in the test.
    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}
}

TEST_F (RenderToolTest, ReleaseArchiveInstallsIntoAHomeAndBothBundlesRenderTheSame)
{
    const auto made = runProgram ({ TORVO_CMAKE_COMMAND, "-DCONFIG=" TORVO_RELEASE_ARCHIVE_CONFIG,
                                    "-DOUTPUT_DIR=" + dir.getFullPathName(), "-P", TORVO_RELEASE_ARCHIVE_SCRIPT });
    ASSERT_EQ (made.exitCode, 0) << made.out << made.err;
    const auto archive = dir.getChildFile (juce::String (archiveName) + ".tar.gz");
    ASSERT_TRUE (archive.existsAsFile());

    const auto unpacked = dir.getChildFile ("unpacked");
    ASSERT_TRUE (unpacked.createDirectory());
    ASSERT_EQ (runProgram ({ "tar", "-xzf", archive.getFullPathName(), "-C", unpacked.getFullPathName() }).exitCode, 0);
    // The files sit in a folder of the archive's own name, not loose where the archive is
    // unpacked.
    const auto top = unpacked.getChildFile (archiveName);
    for (const auto* name : { "README.txt", "LICENSE", "install.sh", "torvo-render" })
        EXPECT_TRUE (top.getChildFile (name).existsAsFile()) << name;

    // A home with plug-ins and programs of others, and no ~/.local/bin on the PATH yet.
    const auto home = dir.getChildFile ("home");
    // One of these lies in the very folder the factory presets are installed into, so an uninstall
    // that removed that folder as a whole would be caught.
    const auto others = { home.getChildFile (".vst3/Other.vst3/moduleinfo.json"), home.getChildFile (".lv2/Other.lv2/manifest.ttl"),
                          home.getChildFile (".vst3/presets/Others/Other/Warm.vstpreset"),
                          home.getChildFile (".vst3/presets/BrindlePlugins/Torvo-One/My take.vstpreset"),
                          home.getChildFile (".local/bin/other-tool") };
    for (const auto& file : others)
        ASSERT_TRUE (file.create().wasOk());
    const auto install = [&] (const juce::StringArray& arguments)
    {
        // env gives the script the made-up home and a PATH without its .local/bin, which is what
        // brings up the "Until then run" hint checked below.
        juce::StringArray command { "env", "HOME=" + home.getFullPathName(), "PATH=/usr/bin:/bin", "sh",
                                    top.getChildFile ("install.sh").getFullPathName() };
        command.addArray (arguments);
        return runProgram (command);
    };
    const auto installed = install ({});
    ASSERT_EQ (installed.exitCode, 0) << installed.out << installed.err;
    EXPECT_TRUE (installed.out.contains ("Until then run " + home.getChildFile (".local/bin/torvo-render").getFullPathName()))
        << installed.out;

    const auto vst3 = home.getChildFile (".vst3/Torvo-One.vst3");
    const auto lv2 = home.getChildFile (".lv2/Torvo-One.lv2");
    // Kept in the order of factoryPresetNames, because the uninstall part takes the last one as
    // the user's and expects the others to be gone.
    juce::Array<juce::File> presets;
    for (const auto& preset : factoryPresetNames())
        presets.add (home.getChildFile (".vst3/presets/BrindlePlugins/Torvo-One/" + preset + ".vstpreset"));
    for (const auto& preset : presets)
        EXPECT_TRUE (preset.existsAsFile()) << preset.getFullPathName();
    for (const auto& library : { vst3.getChildFile ("Contents/x86_64-linux/Torvo-One.so"), lv2.getChildFile ("libTorvo-One.so") })
    {
        SCOPED_TRACE (library.getFullPathName());
        const auto needed = neededLibraries (library);
        // With an empty list the loop below would pass without having checked a single name.
        EXPECT_FALSE (needed.isEmpty());
        for (const auto& name : needed)
            EXPECT_TRUE (allowedLibraries.count (name) == 1) << name;
        EXPECT_LE (newestGlibc (library), 235);
    }

    // The installed renderer through the installed VST3, then the installed LV2 through lilv.
    const auto input = writeSpeech ("speech.wav", 2, 48000.0, 4.0);
    const auto output = dir.getChildFile ("speech-vst3.wav");
    const auto rendered = runProgram ({ home.getChildFile (".local/bin/torvo-render").getFullPathName(), "--bundle",
                                        vst3.getFullPathName(), input.getFullPathName(), output.getFullPathName() });
    ASSERT_EQ (rendered.exitCode, 0) << rendered.err;
    const auto vst3Output = readWav (output);

    // The search path names the folder that holds the bundle, not the bundle itself, since lilv
    // looks for bundles inside the folders listed.
    Lv2World world { lv2.getParentDirectory().getFullPathName().toStdString() + ":/usr/lib/lv2" };
    ASSERT_NE (world.plugin, nullptr);
    // Each object is built from ones declared before it. C++ destroys them in reverse order, so
    // the instance goes before the features, urids and world it was made from; keep this order.
    UridMap urids;
    HostFeatures features { urids, 512, 48000.0f };
    Lv2Instance instance { world, urids, features.list(), 48000.0, 512 };
    ASSERT_TRUE (instance.valid());
    // The buffer is processed in place: it starts as the input speech and holds the LV2's output
    // after process.
    auto lv2Output = readWav (input);
    instance.process (lv2Output);

    // memcmp below reads this many samples from both buffers, so the lengths must agree first. It
    // compares raw bytes and allows no rounding difference; even 0.0 and -0.0 would count as
    // unequal.
    ASSERT_EQ (lv2Output.getNumSamples(), vst3Output.getNumSamples());
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (std::memcmp (lv2Output.getReadPointer (c), vst3Output.getReadPointer (c),
                                sizeof (float) * (size_t) lv2Output.getNumSamples()), 0) << "channel " << c;

    // Uninstalling removes what the install put there, and nothing of the others': not a
    // preset the user saved over a factory one's name either. Run again, it has nothing to say.
    const auto usersOwn = presets.getLast();
    ASSERT_TRUE (usersOwn.replaceWithText ("the user's own settings"));
    const auto uninstalled = install ({ "--uninstall" });
    ASSERT_EQ (uninstalled.exitCode, 0) << uninstalled.out << uninstalled.err;
    // One fewer than were installed, because the overwritten preset stays and is not counted: with
    // four presets the line says 3.
    EXPECT_TRUE (uninstalled.out.contains ("Removed " + juce::String (presets.size() - 1) + " factory presets")) << uninstalled.out;
    auto ours = presets;
    // The overwritten preset is taken out of the list of things that must be gone; its text is
    // checked separately below.
    ours.removeLast();
    ours.addArray ({ vst3, lv2, home.getChildFile (".local/bin/torvo-render") });
    for (const auto& gone : ours)
        EXPECT_FALSE (gone.exists()) << gone.getFullPathName();
    for (const auto& file : others)
        EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();
    EXPECT_EQ (usersOwn.loadFileAsString(), "the user's own settings");

    const auto again = install ({ "--uninstall" });
    ASSERT_EQ (again.exitCode, 0) << again.out << again.err;
    EXPECT_EQ (again.out, "");
}
