#pragma once

#include "editor/TorvoAudioProcessorEditor.h"
#include "processor/SimdTarget.h"
#include "processor/TorvoAudioProcessor.h"
#include "support/SpeechLikeSignal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Short fingerprints of what the plug-in makes, by which a release's sound and picture are
// kept as fixtures: the samples it renders and the pixels of its editor, each hashed with
// 64-bit FNV-1a.
namespace fingerprints
{
inline std::string hex (std::uint64_t h)
{
    return juce::String::toHexString ((juce::int64) h).paddedLeft ('0', 16).toStdString();
}

// Fingerprints kept in tests/fixtures, one a line, "render SETTING CHANNELS HASH" or
// "editor SCALE HASH", by what precedes the hash.
inline std::map<std::string, std::string> fixture (const char* fileName)
{
    std::map<std::string, std::string> byName;
    juce::StringArray lines;
    juce::File (TORVO_FIXTURES_DIR).getChildFile (fileName).readLines (lines);
    for (const auto& line : lines)
        if (const auto lastSpace = line.lastIndexOfChar (' '); lastSpace > 0)
            byName[line.substring (0, lastSpace).toStdString()] = line.substring (lastSpace + 1).toStdString();
    return byName;
}

inline std::uint64_t hash (const void* data, size_t size, std::uint64_t h = 14695981039346656037ull)
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    for (size_t i = 0; i < size; ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

// Ten seconds of speech-like sound through a processor of this many channels, in blocks of
// 512 at 48 kHz, on the scalar kernels, whose samples are the same on every processor; the
// first parameters set from these host texts.
inline std::uint64_t render (int channels, const std::vector<const char*>& texts)
{
    const auto previous = currentSimdTarget();
    useSimdTarget (SimdTarget::scalar);

    TorvoAudioProcessor p;
    const auto layout = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    p.setBusesLayout ({ { layout }, { layout } });
    for (size_t i = 0; i < texts.size(); ++i)
    {
        auto* parameter = p.getParameters()[(int) i];
        parameter->setValueNotifyingHost (parameter->getValueForText (texts[i]));
    }
    p.prepareToPlay (48000.0, 512);

    auto audio = speechLikeSignal (channels, 48000.0, 10.0);
    juce::MidiBuffer midi;
    std::uint64_t h = hash (nullptr, 0);
    for (int start = 0; start < audio.getNumSamples(); start += 512)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), channels, start, juce::jmin (512, audio.getNumSamples() - start));
        p.processBlock (block, midi);
        for (int c = 0; c < channels; ++c)
            h = hash (block.getReadPointer (c), sizeof (float) * (size_t) block.getNumSamples(), h);
        const float levels[] { p.meterInput.load(), p.meterLeveller.load(), p.meterCompressor.load(), p.meterOutput.load() };
        h = hash (levels, sizeof (levels), h);
    }

    useSimdTarget (previous);
    return h;
}

// The title the kept pictures show: a picture compared with them says the same, so that a
// new release number changes nothing else that they hold.
inline constexpr const char* keptTitle = "Torvo - One, By Brindle Plugins - V1.2.0";

// The editor's picture at a scale, after 300 ticks of its timer with levels that move as a
// voice's would and thresholds away from their defaults, with the title given if any; and
// where, in the picture's pixels, it shows the floor's and the trim's selectors and their
// captions, which came after the kept pictures.
struct EditorPicture
{
    juce::Image image;
    juce::Rectangle<float> selectorsArea;
};

inline EditorPicture drawEditor (float scale, const juce::String& title = {})
{
    TorvoAudioProcessor p;
    p.getParameters()[2]->setValueNotifyingHost (p.getParameters()[2]->getValueForText ("-33"));
    p.getParameters()[3]->setValueNotifyingHost (p.getParameters()[3]->getValueForText ("-12"));
    std::unique_ptr<juce::AudioProcessorEditor> e (p.createEditor());
    auto& torvoEditor = static_cast<TorvoAudioProcessorEditor&> (*e);

    for (int tick = 0; tick < 300; ++tick)
    {
        const auto t = (float) tick;
        p.meterInput = -30.0f + 20.0f * std::sin (t * 0.21f);
        p.meterLeveller = 6.0f + 5.0f * std::sin (t * 0.13f);
        p.meterCompressor = -4.0f - 3.0f * std::sin (t * 0.17f);
        p.meterOutput = -24.0f + 12.0f * std::sin (t * 0.19f);
        torvoEditor.timerCallback();
    }

    juce::Rectangle<int> selectorsArea;
    for (auto* child : e->getChildren())
    {
        auto* caption = dynamic_cast<juce::Label*> (child);
        if (caption != nullptr && title.isNotEmpty() && caption->getText().startsWith ("Torvo - One"))
            caption->setText (title, juce::dontSendNotification);
        if (dynamic_cast<FloorSelector*> (child) != nullptr || dynamic_cast<TrimSelector*> (child) != nullptr
            || (caption != nullptr && (caption->getText() == "Floor" || caption->getText() == "Trim")))
            selectorsArea = selectorsArea.getUnion (child->getBounds());
    }

    return { e->createComponentSnapshot (e->getLocalBounds(), true, scale), selectorsArea.toFloat() * scale };
}

inline juce::Image editorPicture (float scale)
{
    return drawEditor (scale).image;
}

// A copy of the editor's picture with the selectors and their captions covered by the
// editor's black, which was all there was there before they came: so a kept picture from
// before them holds every other pixel to what it was. The area lies on whole pixels at the
// scales kept.
inline juce::Image withoutSelectors (const EditorPicture& picture)
{
    auto image = picture.image.createCopy();
    juce::Graphics g (image);
    g.setColour (juce::Colours::black);
    g.fillRect (picture.selectorsArea);
    return image;
}

// A picture's pixels, as ARGB values row by row.
inline std::uint64_t hash (const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    std::uint64_t h = hash (nullptr, 0);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
        {
            const auto argb = pixels.getPixelColour (x, y).getARGB();
            h = hash (&argb, sizeof (argb), h);
        }
    return h;
}

// A setting by name, as the host texts of the first parameters.
using Setting = std::pair<std::string, std::vector<const char*>>;

// The factory presets' values as they were when the floor came, with the floor given.
inline std::vector<Setting> presetsWithFloor (const char* floor)
{
    return { { "Interview", { "0", "12", "-30", "-24", "Hard", "Fast", "Slow", "0", floor } },
             { "Narration", { "0", "15", "-24", "-18", "Hard", "Fast", "Slow", "0", floor } },
             { "Voice-over", { "0", "9", "-24", "-24", "Limiter", "Fast", "Fast", "6", floor } },
             { "Gentle", { "0", "6", "-30", "-18", "Soft", "Slow", "Slow", "0", floor } } };
}

// Each setting rendered in mono and in stereo gives the fingerprint the fixture keeps.
inline void expectRendersAsKept (const std::map<std::string, std::string>& kept, const std::vector<Setting>& settings)
{
    for (const auto& [name, texts] : settings)
        for (const auto channels : { 1, 2 })
        {
            const auto key = "render " + name + " " + std::to_string (channels);
            ASSERT_EQ (kept.count (key), 1u) << key;
            EXPECT_EQ (hex (render (channels, texts)), kept.at (key)) << key;
        }
}
}
