#include "hosting/EditorOnScreen.h"

#include "hosting/ScreenGrab.h"
#include "ToolError.h"

#include <chrono>
#include <thread>

namespace
{
// Long enough for the plug-in to open its window and for several of its 33 ms timer ticks.
constexpr int settleMs = 600;
} // namespace

void waitForEditorToSettle()
{
    jassert (! juce::MessageManager::getInstance()->isThisTheMessageThread());
    std::this_thread::sleep_for (std::chrono::milliseconds (settleMs));
}

EditorOnScreen::EditorOnScreen (juce::AudioPluginInstance& plugin)
    : editor (plugin.createEditorIfNeeded())
{
    if (editor == nullptr)
        throw ToolError (ExitCode::failed, "the plug-in opened no editor");

    // Without a window manager a top-level window stays where it is put.
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
}

EditorOnScreen::~EditorOnScreen() = default;

juce::Image EditorOnScreen::picture()
{
    return grabScreenArea (editor->getScreenBounds());
}
