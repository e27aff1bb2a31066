/*
 * Loads the built VST3 through JUCE's hosting classes and checks what a host relies on:
 * description, parameters, buses, layouts, saved state and bypass. Tests that need a running
 * plug-in load their own instance, so values set in one do not reach the next. Parameters are
 * addressed by index, in the order that the parameter list test fixes. Where audio is rendered,
 * layout or parameters are set first, then prepareToPlay is called, and processBlock overwrites
 * the buffer it is given.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

TEST (HostLoad, DescriptionNamesTheProductVendorVersionAndCategory)
{
    const auto d = hostedPluginDescription();
    EXPECT_EQ (d.name, "Torvo-One");
    EXPECT_EQ (d.manufacturerName, "BrindlePlugins");
    EXPECT_EQ (d.version, "1.4.0");
    // The same string that FactoryTests expects as the subCategories of both classes.
    EXPECT_EQ (d.category, "Fx|Dynamics");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
}

TEST (HostLoad, OffersTenParametersThenBypass)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);

    // The order matters as much as the names: tests here and in HostHardeningTests reach
    // parameters by index, for example 4 for Comp Ratio and 7 for Makeup Gain.
    const char* names[] = { "Input Gain", "Low Gain", "Low Threshold", "Comp Threshold", "Comp Ratio",
                            "Comp Attack", "Comp Release", "Makeup Gain", "Floor", "Trim", "Bypass" };
    const char* texts[] = { "0.0", "6.0", "-24.0", "0.0", "Soft", "Fast", "Fast", "0.0", "Off", "Off" };

    const auto& params = plugin->getParameters();
    ASSERT_EQ (params.size(), 11);

    for (int i = 0; i < 11; ++i)
    {
        SCOPED_TRACE (i);
        // 100 is the maximum length asked for, well above the longest name here, so nothing is cut
        // off.
        EXPECT_EQ (params[i]->getName (100), names[i]);
        // texts has ten entries against eleven names; without this condition the last pass would
        // read beyond its end.
        if (i < 10)
        {
            EXPECT_EQ (params[i]->getCurrentValueAsText(), texts[i]);
        }
    }
    // Compares pointers: the bypass the host finds must be the very parameter at the end of the
    // list, not a second one like it.
    EXPECT_EQ (plugin->getBypassParameter(), params[10]);
}

TEST (HostLoad, TwoStereoBusesAndNoMidi)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);
    // The counts are asserted, not just expected, because getBus (..., 0) is dereferenced below.
    ASSERT_EQ (plugin->getBusCount (true), 1);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (plugin->getChannelLayoutOfBus (true, 0), juce::AudioChannelSet::stereo());
    EXPECT_EQ (plugin->getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    // With no latency, output sample i belongs to input sample i. The bypass test below depends on
    // that when it compares without an offset.
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
}

// Mono and stereo, in any pairing, are taken and processed.
TEST (HostLoad, MonoAndStereoLayoutsAreAcceptedAndProcess)
{
    using Set = juce::AudioChannelSet;
    const std::pair<Set, Set> layouts[] = {
        { Set::mono(), Set::stereo() },
        { Set::mono(), Set::mono() },
        { Set::stereo(), Set::mono() },
        { Set::stereo(), Set::stereo() },
    };

    for (const auto& [in, out] : layouts)
    {
        SCOPED_TRACE ((in.getDescription() + " to " + out.getDescription()).toStdString());
        // A new instance for each pair, so no layout is reached by way of the one before it.
        auto plugin = loadHostedPlugin();
        ASSERT_NE (plugin, nullptr);

        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        ASSERT_TRUE (plugin->setBusesLayout (layout));
        EXPECT_EQ (plugin->getTotalNumInputChannels(), in.size());
        EXPECT_EQ (plugin->getTotalNumOutputChannels(), out.size());

        plugin->prepareToPlay (48000.0, 256);
        // Processing is in place, so the buffer needs the larger of the two counts: mono to stereo
        // takes one channel in but writes two.
        juce::AudioBuffer<float> buffer (juce::jmax (in.size(), out.size()), 256);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (c, i, 0.25f * std::sin (0.05f * (float) i));
        juce::MidiBuffer midi;
        plugin->processBlock (buffer, midi);

        // Checks output channels only. From stereo to mono, channel 1 is input and says nothing
        // about the result.
        for (int c = 0; c < out.size(); ++c)
            for (int i = 0; i < 256; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i))) << "channel " << c << ", sample " << i;
        plugin->releaseResources();
    }
}

// Wider buses are refused: the leveller levels two channels only, and the rest would be
// compressed unlevelled. The host keeps the layout it had.
TEST (HostLoad, LayoutsWiderThanStereoAreRefused)
{
    using Set = juce::AudioChannelSet;
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);

    // Six wide sets in three pairings give 18 layouts: wide on both sides, on the output only and
    // on the input only. One instance serves them all, since the stereo checks in each pass
    // confirm that the refusal left it as it was.
    for (const auto& wide : { Set::createLCR(), Set::quadraphonic(), Set::create5point0(), Set::create5point1(),
                              Set::create7point0(), Set::create7point1() })
        for (const auto& [in, out] : { std::pair { wide, wide }, { Set::stereo(), wide }, { wide, Set::stereo() } })
        {
            SCOPED_TRACE ((in.getDescription() + " to " + out.getDescription()).toStdString());
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (in);
            layout.outputBuses.add (out);
            // The first call only asks, the second tries to apply the layout; both have to say no.
            EXPECT_FALSE (plugin->checkBusesLayoutSupported (layout));
            EXPECT_FALSE (plugin->setBusesLayout (layout));
            EXPECT_EQ (plugin->getChannelLayoutOfBus (true, 0), Set::stereo());
            EXPECT_EQ (plugin->getChannelLayoutOfBus (false, 0), Set::stereo());
        }
}

TEST (HostLoad, SaveChangeRestoreRoundTrip)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);
    auto& params = plugin->getParameters();

    // The text is converted by the parameter itself, so the test does not depend on its range.
    // Parameter 4 goes to the top of its range, which reads "Limiter" where a new instance reads
    // "Soft".
    params[1]->setValueNotifyingHost (params[1]->getValueForText ("12.0"));
    params[4]->setValueNotifyingHost (1.0f);
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);

    params[1]->setValueNotifyingHost (0.0f);
    params[4]->setValueNotifyingHost (0.0f);
    // Parameter 7 was still at its default when the state was saved. Moving it now shows that a
    // restore also brings back values that were never changed before saving.
    params[7]->setValueNotifyingHost (1.0f);
    plugin->setStateInformation (saved.getData(), (int) saved.getSize());

    EXPECT_EQ (params[1]->getCurrentValueAsText(), "12.0");
    EXPECT_EQ (params[4]->getCurrentValueAsText(), "Limiter");
    EXPECT_EQ (params[7]->getCurrentValueAsText(), "0.0");

    // An instance that never held these values must get them from the saved bytes alone.
    auto other = loadHostedPlugin();
    ASSERT_NE (other, nullptr);
    other->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (other->getParameters()[1]->getCurrentValueAsText(), "12.0");
    EXPECT_EQ (other->getParameters()[4]->getCurrentValueAsText(), "Limiter");
}

// The expected layout is four characters, a 4-byte little-endian length, that many bytes of XML
// text, a zero byte and then the wrapper's trailer. With a length of 100 the text fills bytes 8 to
// 107, the zero is byte 108 and the trailer starts at 109.
TEST (HostLoad, ComponentStateCarriesThePluginsOwnBlock)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);
    const auto component = componentStateOf (*plugin);
    // 4 + 4 + 1 bytes are the two header fields and the terminating zero, so the header reads
    // below stay within the block.
    ASSERT_GT (component.getSize(), 9u);

    const auto* bytes = static_cast<const char*> (component.getData());
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    // Checked before length is used as an offset; the length does not count the terminating zero.
    ASSERT_LE (length + 9, component.getSize());
    EXPECT_EQ (bytes[8 + length], 0);
    EXPECT_TRUE (juce::String::fromUTF8 (bytes + 8, (int) length).startsWith (R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMS>)"));

    const juce::String trailerEnd ("JUCEPrivateData");
    const auto* end = bytes + component.getSize();
    // Starts after the zero, so a match inside the XML does not count. std::search returns end
    // when it finds nothing.
    EXPECT_NE (std::search (bytes + 9 + length, end, trailerEnd.toRawUTF8(), trailerEnd.toRawUTF8() + trailerEnd.length()), end);
}

// Once its 10 ms fade (480 samples) is over.
TEST (HostLoad, BypassPassesAudioUnchangedThroughTheWrapper)
{
    auto plugin = loadHostedPlugin (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    auto& params = plugin->getParameters();
    // 12 dB is a factor of about 3.98, which is why the active block is expected to exceed 3.9
    // times the input.
    params[0]->setValueNotifyingHost (params[0]->getValueForText ("12.0"));
    plugin->prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> input (2, 256);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            input.setSample (c, i, 0.1f * std::sin (0.03f * (float) (i + 7 * c)));

    // Every call processes a fresh copy of the same input, while the plug-in keeps its state, and
    // so its fade, from one call to the next.
    const auto run = [&] (float bypass)
    {
        plugin->getBypassParameter()->setValueNotifyingHost (bypass);
        auto buffer = input;
        juce::MidiBuffer midi;
        plugin->processBlock (buffer, midi);
        return buffer;
    };

    const auto active = run (0.0f);
    // Sample 50 is near the crest of the sine (sin 1.5 is about 0.997), so the division is well
    // away from zero. It also proves the gain was at work, without which an unchanged signal under
    // bypass would show little.
    EXPECT_GT (active.getSample (0, 50) / input.getSample (0, 50), 3.9f);

    // Two blocks are 512 samples, past the 480 of the fade, so the third is bypassed from its
    // first sample.
    run (1.0f);
    run (1.0f);
    const auto bypassed = run (1.0f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (bypassed.getSample (c, i), input.getSample (c, i));
}
