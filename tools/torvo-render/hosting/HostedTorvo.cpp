/*
 * Locates the plug-in bundle and turns it into an instance ready to render. findBundle settles on
 * a path, the caller's own or the first match in the search folders, and loadTorvo scans that
 * path, checks the plug-in's name, matches its buses to the audio and prepares it. Failures
 * detected here leave through bundleProblem as a ToolError with the noBundle code.
 */
#include "hosting/HostedTorvo.h"

#include "ToolError.h"

namespace
{
constexpr auto bundleName = "Torvo-One.vst3";

juce::Array<juce::File> bundleSearchPath()
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // An installed tool sits in <prefix>/bin, the bundle in <prefix>/lib/vst3.
    const auto prefix = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory().getParentDirectory();

    // The order is the priority: a copy in the home folder wins over one beside the tool, and that
    // one over the system folders.
    return { home.getChildFile (".vst3"), prefix.getChildFile ("lib/vst3"),
             juce::File ("/usr/local/lib/vst3"), juce::File ("/usr/lib/vst3") };
}

[[noreturn]] void bundleProblem (const juce::String& message)
{
    throw ToolError (ExitCode::noBundle, message.toStdString());
}
} // namespace

juce::File findBundle (const juce::File& given)
{
    // A default File means none was given. A given path that does not exist is an error and never
    // falls back to the search.
    if (given != juce::File())
    {
        if (! given.exists())
            bundleProblem ("no plug-in bundle at " + given.getFullPathName());
        return given;
    }

    juce::StringArray looked;
    for (const auto& folder : bundleSearchPath())
    {
        const auto candidate = folder.getChildFile (bundleName);
        // The bundle is a folder on Linux, so a plain file of this name is passed over.
        if (candidate.isDirectory())
            return candidate;
        looked.add (folder.getFullPathName());
    }

    bundleProblem (juce::String ("no ") + bundleName + " in " + looked.joinIntoString (", ")
                   + "; install it or give one with --bundle");
}

std::unique_ptr<juce::AudioPluginInstance> loadTorvo (const juce::File& bundle, double sampleRate,
                                                      int blockSize, int channels)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());

    if (types.isEmpty())
        bundleProblem (bundle.getFullPathName() + " is not a loadable VST3 bundle");
    // The parameters are found by their place in the host order, which only this plug-in defines.
    if (types[0]->name != "Torvo-One")
        bundleProblem (bundle.getFullPathName() + " holds '" + types[0]->name + "', not Torvo-One");

    juce::String error;
    auto plugin = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
    if (plugin == nullptr)
        bundleProblem ("cannot load " + bundle.getFullPathName() + ": " + error);

    const auto set = juce::AudioChannelSet::canonicalChannelSet (channels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    // The buses are settled before prepareToPlay, which prepares for the layout in force; 2
    // channels mean stereo in and stereo out.
    if (! plugin->setBusesLayout (layout))
        bundleProblem (types[0]->name + " does not accept " + set.getDescription() + " audio");

    plugin->setNonRealtime (true);
    plugin->prepareToPlay (sampleRate, blockSize);
    return plugin;
}
