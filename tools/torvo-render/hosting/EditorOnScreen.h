#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The hosted plug-in's editor, open in a window at the top-left of the screen, as a
// host would show it. The plug-in draws it in its own X window inside ours, so the
// picture is read back from the display rather than painted by this program's JUCE.
class EditorOnScreen final
{
public:
    explicit EditorOnScreen (juce::AudioPluginInstance&);
    ~EditorOnScreen();

    // Lets the editor's timer and paint catch up, then reads its pixels.
    juce::Image picture();

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorOnScreen)
};

// Runs the message loop, which drives the plug-in's editor, for the given time.
void runMessageLoopFor (int milliseconds);
