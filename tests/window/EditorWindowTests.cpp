// The editor of the built bundle in a real X11 window, as a host shows it, while audio
// runs on another thread. Needs a display: the test command runs the suite under Xvfb.
#include "HostedPlugin.h"
#include "Screenshot.h"
#include "editor/TorvoAudioProcessorEditor.h"
#include "support/HostRecord.h"
#include "support/SavedPicture.h"
#include "support/ScopedEnvironment.h"
#include "support/XErrors.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
class AudioThread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& p) : plugin (p)
    {
        plugin.prepareToPlay (48000.0, 256);
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        running = false;
        thread.join();
        plugin.releaseResources();
    }

    int blocksProcessed() const { return blocks; }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        auto phase = 0.0;

        while (running)
        {
            for (int i = 0; i < 256; ++i, phase += 0.13)
                for (int c = 0; c < 2; ++c)
                    buffer.setSample (c, i, 0.25f * (float) std::sin (phase));

            plugin.processBlock (buffer, midi);
            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};

struct EditorWindow : ::testing::Test
{
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display; the test command runs under xvfb-run";

        logXErrorsInsteadOfExiting();
        plugin = loadHostedPlugin (48000.0, 256);
        ASSERT_NE (plugin, nullptr);
    }

    std::unique_ptr<juce::AudioProcessorEditor> openEditor()
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        if (editor != nullptr)
        {
            // Without a window manager the window lands where it is put: at the screen origin.
            editor->setTopLeftPosition (0, 0);
            editor->addToDesktop (0);
            editor->setVisible (true);
        }
        return editor;
    }

    // The output trace of the -15 dB sine, drawn in yellow at y 380.
    static int outputTracePixels (const juce::Image& screen)
    {
        auto pixels = 0;
        for (int x = 56; x < 300; ++x)
            for (int y = 370; y < 390; ++y)
                if (const auto c = screen.getPixelAt (x, y); c.getRed() > 150 && c.getGreen() > 150 && c.getBlue() < 150)
                    ++pixels;
        return pixels;
    }

    static void letItRun (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    // An editor built into this binary in a window of its own, as a host's wrapper holds it.
    static void showInWindow (juce::Component& window, juce::Component& editor)
    {
        window.addAndMakeVisible (editor);
        window.setBounds (editor.getBounds());
        window.addToDesktop (0);
        window.setVisible (true);
        letItRun (500);
    }

    // A click of the first button at a point of the screen, as a user's.
    static void click (juce::Point<int> at)
    {
        auto* display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr);
        XTestFakeMotionEvent (display, -1, at.x, at.y, CurrentTime);
        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        XTestFakeButtonEvent (display, 1, False, 50);
        XCloseDisplay (display);
    }

    // The floor's selector on the screen: its box, the middle of its top edge, and whether
    // that edge is in the floor line's blue, which it is while there is a floor.
    static inline const juce::Rectangle<int> floorBox { 500, 232, 60, 24 };
    static bool floorBoxIsBlue (const juce::Image& screen)
    {
        const auto edge = screen.getPixelAt (floorBox.getCentreX(), floorBox.getY() + 2);
        return edge.getBlue() > edge.getRed() + 40 && edge.getBlue() > 120;
    }

    // How many pixels of an area differ between two pictures.
    static int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        auto count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return count;
    }

    // The editor at 1, whatever scale the desktop the tests run on asks for.
    const ScopedEnvironment atScaleOne { { "TORVO_UI_SCALE", "1" }, { "GDK_SCALE", nullptr } };
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
}

TEST_F (EditorWindow, ShowsTheEditorWhileAudioRuns)
{
    AudioThread audio (*plugin);
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 800);
    EXPECT_EQ (editor->getHeight(), 600);

    // About two seconds of history; a sanitizer build's slower message thread gets up to
    // ten to draw as much.
    juce::Image screen;
    auto tracePixels = 0;
    for (int waited = 0; waited < 10000 && tracePixels <= 20; waited += 500)
    {
        letItRun (waited == 0 ? 2000 : 500);
        screen = grabScreen();
        tracePixels = outputTracePixels (screen);
    }

    ASSERT_TRUE (screen.isValid());
    ASSERT_GE (screen.getWidth(), 800);
    ASSERT_GE (screen.getHeight(), 600);

    // Background, graph panel, the input meter's box, and a green input trace in the graph.
    EXPECT_EQ (screen.getPixelAt (5, 5), juce::Colours::black);
    EXPECT_EQ (screen.getPixelAt (300, 540), juce::Colour (0xff0d1117));
    EXPECT_EQ (screen.getPixelAt (60, 40), juce::Colour (0xff0d1e2e));
    EXPECT_EQ (screen.getPixelAt (330, 40), juce::Colour (0xff1e1208));

    EXPECT_GT (tracePixels, 20) << "the timer and the graph run";
    EXPECT_GT (audio.blocksProcessed(), 50);

    savePicture (screen.getClippedImage ({ 0, 0, 800, 600 }), "editor-window.png");
}

TEST_F (EditorWindow, OpensAndClosesTwentyTimesWhileAudioRuns)
{
    AudioThread audio (*plugin);

    for (int i = 0; i < 20; ++i)
    {
        auto editor = openEditor();
        ASSERT_NE (editor, nullptr) << "opening " << i;
        letItRun (120);
    }

    EXPECT_EQ (plugin->getActiveEditor(), nullptr);
    const auto before = audio.blocksProcessed();
    letItRun (200);
    EXPECT_GT (audio.blocksProcessed(), before);
}

TEST_F (EditorWindow, RepaintsOfTheTicksShowWhatAFullPaintShows)
{
    // The editor built into this binary, so that its ticks can be driven one by one.
    TorvoAudioProcessor processor;
    std::unique_ptr<TorvoAudioProcessorEditor> editor (static_cast<TorvoAudioProcessorEditor*> (processor.createEditor()));
    editor->stopTimer();
    juce::Component window;
    showInWindow (window, *editor);

    juce::Random random (5);
    for (int t = 0; t < 60; ++t)
    {
        processor.meterInput = -60.0f + 64.0f * random.nextFloat();
        processor.meterLeveller = 18.0f * random.nextFloat();
        processor.meterCompressor = -18.0f * random.nextFloat();
        processor.meterOutput = -60.0f + 58.0f * random.nextFloat();
        editor->timerCallback();
        letItRun (40);
    }
    letItRun (300);

    const auto screen = grabScreen();
    ASSERT_TRUE (screen.isValid());
    const auto full = editor->createComponentSnapshot (editor->getLocalBounds());
    window.removeChildComponent (editor.get());

    // A missed repaint leaves an old bar or trace: far off. The window paints each
    // frame's areas with the origin at their bounds, which moves an anti-aliased edge
    // pixel by a level or two in JUCE's renderer: slightly off, and rare.
    auto farOff = 0, slightlyOff = 0;
    for (int y = 0; y < full.getHeight(); ++y)
        for (int x = 0; x < full.getWidth(); ++x)
        {
            const auto a = screen.getPixelAt (x, y), b = full.getPixelAt (x, y);
            const auto distance = std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
                                + std::abs (a.getBlue() - b.getBlue());
            farOff += distance > 12 ? 1 : 0;
            slightlyOff += distance > 0 && distance <= 12 ? 1 : 0;
        }

    EXPECT_EQ (farOff, 0);
    EXPECT_LT (slightlyOff, 50);
}

// The window's size follows the scale: the host's, else the user's, else the desktop's.
// The window shows the editor at it: at 2, the input and gain meters' boxes lie at twice
// their places. A host's scales come one after another, as when a window moves between
// screens; a host that has given a scale is obeyed when it then gives 1.
TEST_F (EditorWindow, ItsSizeFollowsTheScaleOfEachSource)
{
    struct Case
    {
        const char* name;
        std::vector<float> hostScales;
        const char* user;
        const char* gdkScale;
        int width, height;
    };
    const Case cases[] {
        { "nothing said", {}, nullptr, nullptr, 800, 600 },
        { "the desktop", {}, nullptr, "2", 1600, 1200 },
        { "the user over the desktop", {}, "1.5", "2", 1200, 900 },
        { "the host over both", { 1.25f }, "1.5", "2", 1000, 750 },
        { "the host alone", { 2.0f }, nullptr, nullptr, 1600, 1200 },
        { "the host at 1.75", { 1.75f }, nullptr, nullptr, 1400, 1050 },
        { "the host at 1.75, then at 2", { 1.75f, 2.0f }, nullptr, nullptr, 1600, 1200 },
        { "the host at 2, then at 1 on a 2x desktop", { 2.0f, 1.0f }, nullptr, "2", 800, 600 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const ScopedEnvironment environment { { "TORVO_UI_SCALE", c.user }, { "GDK_SCALE", c.gdkScale } };
        auto editor = openEditor();
        ASSERT_NE (editor, nullptr);
        for (const auto scale : c.hostScales)
        {
            editor->setScaleFactor (scale);
            letItRun (100);
        }
        letItRun (200);

        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);

        if (c.width == 1600)
        {
            // A sanitizer build's message thread may take seconds to paint the window.
            juce::Image screen;
            for (int waited = 0; waited < 10000; waited += 250)
            {
                screen = grabScreen();
                if (! screen.isValid() || screen.getPixelAt (120, 80) == juce::Colour (0xff0d1e2e))
                    break;
                letItRun (250);
            }
            ASSERT_TRUE (screen.isValid());
            EXPECT_EQ (screen.getPixelAt (120, 80), juce::Colour (0xff0d1e2e));
            EXPECT_EQ (screen.getPixelAt (660, 80), juce::Colour (0xff1e1208));
        }
    }
}

// The floor's selector in the bundle's editor as a host shows it: it says the setting the
// host gives it, and a click on it opens a menu below it, which a click elsewhere closes
// with the floor as it was.
TEST_F (EditorWindow, TheFloorSelectorShowsTheHostsSettingAndOpensItsMenu)
{
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    auto* floor = plugin->getParameters()[8];
    ASSERT_EQ (floor->getName (100), "Floor");

    // A sanitizer build's message thread may take seconds to paint the window.
    juce::Image atOff;
    for (int waited = 0; waited < 10000; waited += 250)
    {
        letItRun (250);
        atOff = grabScreen();
        if (! atOff.isValid() || atOff.getPixelAt (60, 40) == juce::Colour (0xff0d1e2e))
            break;
    }
    ASSERT_TRUE (atOff.isValid());
    EXPECT_FALSE (floorBoxIsBlue (atOff));
    EXPECT_GT (differingPixels (atOff, juce::Image (juce::Image::RGB, 800, 600, true), floorBox), 100) << "the box and its text";

    floor->setValueNotifyingHost (1.0f);
    letItRun (500);
    const auto atAuto = grabScreen();
    EXPECT_TRUE (floorBoxIsBlue (atAuto));
    EXPECT_GT (differingPixels (atOff, atAuto, floorBox.reduced (3)), 10) << "Auto, not Off";

    const juce::Rectangle<int> belowTheBox { 500, floorBox.getBottom() + 6, 120, 60 };
    click (floorBox.getCentre());
    letItRun (500);
    const auto withMenu = grabScreen();
    EXPECT_GT (differingPixels (atAuto, withMenu, belowTheBox), belowTheBox.getWidth() * belowTheBox.getHeight() / 2) << "the menu";
    savePicture (withMenu.getClippedImage ({ 0, 0, 800, 600 }), "editor-window-floor-menu.png");

    click ({ 5, 5 });
    letItRun (500);
    EXPECT_EQ (floor->getValue(), 1.0f);
    EXPECT_LT (differingPixels (atAuto, grabScreen(), belowTheBox), 50) << "the menu closed";
}

// A click on the floor's selector, then on one of the settings its menu offers on the
// screen, sets FLOOR as one change a host records, and the box says it.
TEST_F (EditorWindow, ChoosingFromTheFloorSelectorsMenuSetsTheFloor)
{
    TorvoAudioProcessor processor;
    std::unique_ptr<TorvoAudioProcessorEditor> editor (static_cast<TorvoAudioProcessorEditor*> (processor.createEditor()));
    juce::Component window;
    showInWindow (window, *editor);

    click (floorBox.getCentre());
    letItRun (500);

    // The menu's item, found on the desktop by what it says.
    std::function<juce::Component* (juce::Component&)> itemIn = [&] (juce::Component& c) -> juce::Component*
    {
        if (auto* handler = c.getAccessibilityHandler(); handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem
                                                          && handler->getTitle() == "-45 dB")
            return &c;
        for (auto* child : c.getChildren())
            if (auto* found = itemIn (*child))
                return found;
        return nullptr;
    };
    juce::Component* item = nullptr;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents() && item == nullptr; ++i)
        item = itemIn (*juce::Desktop::getInstance().getComponent (i));
    ASSERT_NE (item, nullptr) << "no menu with -45 dB on the screen";
    EXPECT_GT (item->getScreenY(), floorBox.getBottom() - 1) << "the menu opens below the box";

    const HostRecord record (processor, 8);
    click (item->getScreenBounds().getCentre());
    letItRun (500);

    EXPECT_EQ (record.events, (std::vector<std::string> { "begin", "value -45.0", "end" }));
    EXPECT_EQ (processor.parameters.getParameter ("FLOOR")->getCurrentValueAsText(), "-45.0");
    EXPECT_TRUE (floorBoxIsBlue (grabScreen()));
    window.removeChildComponent (editor.get());
}
