#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The hosted plug-in's editor, open in a window at the top-left of the screen, as a
// host would show it. The plug-in draws it in its own X window inside ours, so the
// picture is read back from the display rather than painted by this program's JUCE.
// Open it, read it and close it on the message thread.
class EditorOnScreen final
{
public:
    explicit EditorOnScreen (juce::AudioPluginInstance&);
    ~EditorOnScreen();

    // Reads the editor's pixels as they are on the display now.
    juce::Image picture();

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorOnScreen)
};

// Waits, on a thread beside runBesideMessageLoop, while the loop lets the editor open,
// tick and paint.
void waitForEditorToSettle();
