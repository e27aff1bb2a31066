// The LV2 UI as a host embeds it: in an X window of the host's, reaching the plug-in
// through instance-access, told of port values with port_event and asked to write its
// own from the host's thread in idle(). Needs a display: the test command runs under Xvfb.
#include "lv2/Lv2Host.h"
#include "support/ScopedEnvironment.h"
#include "support/XErrors.h"

#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <utility>
#include <vector>

// Last: Xlib defines names such as None and True as macros.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <dlfcn.h>
#include <thread>

namespace
{
constexpr uint32_t makeupGainPort = 7;

struct PortWrite
{
    uint32_t port;
    float value;
};

struct Lv2Ui : ::testing::Test
{
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display; the test command runs under xvfb-run";
        logXErrorsInsteadOfExiting();
        display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr);

        instance = std::make_unique<Lv2Instance> (lv2, urids, features.list(), 48000.0, 512);
        ASSERT_TRUE (instance->valid());
        library = dlopen (TORVO_LV2_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (library, nullptr) << dlerror();
        const auto uiDescriptor = reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (library, "lv2ui_descriptor"));
        ASSERT_NE (uiDescriptor, nullptr);
        descriptor = uiDescriptor (0);
        ASSERT_NE (descriptor, nullptr);

        // The host's window, at the screen's origin: there is no window manager to move it.
        parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 800, 600, 0, 0, 0);
        XMapWindow (display, parent);
        XSync (display, False);
    }

    void TearDown() override
    {
        if (ui != nullptr)
            descriptor->cleanup (ui);
        if (display != nullptr)
        {
            XDestroyWindow (display, parent);
            XCloseDisplay (display);
        }
        instance.reset();
        if (library != nullptr)
            dlclose (library);
    }

    // Opens the UI, with the host's ui:scaleFactor option where one is given.
    void openUi (std::optional<float> scaleFactor = std::nullopt)
    {
        const LV2_Feature instanceAccess { LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle (instance->instance) };
        const LV2_Feature parentWindow { LV2_UI__parent, reinterpret_cast<void*> (parent) };
        const LV2_Feature map { LV2_URID__map, &urids.mapFeature };
        LV2UI_Resize resize { this, [] (LV2UI_Feature_Handle handle, int width, int height)
                              {
                                  static_cast<Lv2Ui*> (handle)->sizeAsked = { width, height };
                                  return 0;
                              } };
        const LV2_Feature resizeFeature { LV2_UI__resize, &resize };
        const auto scale = scaleFactor.value_or (1.0f);
        const LV2_Options_Option options[] {
            { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_UI__scaleFactor), sizeof (float), urids.map (LV2_ATOM__Float), &scale },
            { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
        };
        const LV2_Feature optionsFeature { LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options) };
        std::vector<const LV2_Feature*> uiFeatures { &instanceAccess, &parentWindow, &map, &resizeFeature };
        if (scaleFactor)
            uiFeatures.push_back (&optionsFeature);
        uiFeatures.push_back (nullptr);
        ui = descriptor->instantiate (descriptor, torvoLv2Uri, "", write, this, &widget, uiFeatures.data());
        ASSERT_NE (ui, nullptr);
        ASSERT_NE (widget, nullptr);
        waitUntilShown();
        idleInterface = static_cast<const LV2UI_Idle_Interface*> (descriptor->extension_data (LV2_UI__idleInterface));
        ASSERT_NE (idleInterface, nullptr);
        // The values the plug-in has, as the host learns them when the UI opens.
        idle();
    }

    // The plug-in maps its window from its own thread: input reaches it once it is shown.
    void waitUntilShown()
    {
        XWindowAttributes attributes {};
        for (int tries = 0; tries < 100; ++tries)
        {
            XGetWindowAttributes (display, (Window) reinterpret_cast<uintptr_t> (widget), &attributes);
            if (attributes.map_state == IsViewable)
                break;
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
        ASSERT_EQ (attributes.map_state, IsViewable);
        std::this_thread::sleep_for (std::chrono::milliseconds (200));
    }

    void closeUi()
    {
        descriptor->cleanup (ui);
        ui = nullptr;
    }

    std::pair<int, int> widgetSize() const
    {
        XWindowAttributes attributes {};
        XGetWindowAttributes (display, (Window) reinterpret_cast<uintptr_t> (widget), &attributes);
        return { attributes.width, attributes.height };
    }

    void idle()
    {
        writes.clear();
        idleInterface->idle (ui);
    }

    static void write (LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer)
    {
        ASSERT_EQ (size, sizeof (float));
        ASSERT_EQ (protocol, 0u);
        static_cast<Lv2Ui*> (controller)->writes.push_back ({ port, *static_cast<const float*> (buffer) });
    }

    void portEvent (uint32_t port, float value) { descriptor->port_event (ui, port, sizeof (float), 0, &value); }

    // Drags with the first button, as a user does.
    void drag (int x, int fromY, int toY)
    {
        XTestFakeMotionEvent (display, -1, x, fromY, CurrentTime);
        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        constexpr int steps = 16;
        for (int step = 1; step <= steps; ++step)
            XTestFakeMotionEvent (display, -1, x, fromY + (toY - fromY) * step / steps, 10);
        XTestFakeButtonEvent (display, 1, False, CurrentTime);
        XSync (display, False);
    }

    // The editor at 1, whatever scale the desktop the tests run on asks for.
    const ScopedEnvironment atScaleOne { { "TORVO_UI_SCALE", "1" }, { "GDK_SCALE", nullptr } };
    UridMap urids;
    HostFeatures features { urids, 512, 48000.0f };
    Lv2World lv2 { builtLv2SearchPath() };
    std::unique_ptr<Lv2Instance> instance;
    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    LV2UI_Handle ui = nullptr;
    LV2UI_Widget widget = nullptr;
    Display* display = nullptr;
    Window parent = 0;
    std::vector<PortWrite> writes;
    std::pair<int, int> sizeAsked;
};
}

TEST_F (Lv2Ui, OpensInTheHostsWindowAndTellsTheHostItsValuesOnce)
{
    openUi();
    ASSERT_EQ (writes.size(), 10u);
    // The eight parameters at their own ports, Floor and Trim at theirs after the stereo audio.
    const uint32_t ports[] = { 0, 1, 2, 3, 4, 5, 6, 7, 17, 18 };
    const float defaults[] = { 0.0f, 6.0f, -24.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -80.0f, 0.0f };
    for (size_t i = 0; i < std::size (ports); ++i)
    {
        EXPECT_EQ (writes[i].port, ports[i]);
        EXPECT_EQ (writes[i].value, defaults[i]);
    }

    // No feedback: what the host has, it is not told again.
    idle();
    EXPECT_TRUE (writes.empty());
}

// The window takes the host's ui:scaleFactor, else the user's scale, else the desktop's,
// and asks the host for its size.
TEST_F (Lv2Ui, ItsWindowTakesTheScaleOfEachSource)
{
    struct Case
    {
        const char* name;
        std::optional<float> option;
        const char* user;
        const char* gdkScale;
        std::pair<int, int> size;
    };
    const Case cases[] {
        { "nothing said", std::nullopt, nullptr, nullptr, { 800, 600 } },
        { "the host's option", 2.0f, nullptr, nullptr, { 1600, 1200 } },
        { "the desktop", std::nullopt, nullptr, "2", { 1600, 1200 } },
        { "the user over the desktop", std::nullopt, "1.5", "2", { 1200, 900 } },
        { "the host's option over both", 1.25f, "1.5", "2", { 1000, 750 } },
        { "the host's option of 1 over a 2x desktop", 1.0f, nullptr, "2", { 800, 600 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const ScopedEnvironment environment { { "TORVO_UI_SCALE", c.user }, { "GDK_SCALE", c.gdkScale } };
        openUi (c.option);
        EXPECT_EQ (widgetSize(), c.size);
        EXPECT_EQ (sizeAsked, c.size);
        closeUi();
    }
}

TEST_F (Lv2Ui, APortEventMovesTheControlWithoutAWriteBack)
{
    openUi();
    // As hosts do: the port set, then the UI told.
    const auto hostSets = [this] (float value)
    {
        instance->setControl ("makeup_gain", value);
        portEvent (makeupGainPort, value);
    };

    hostSets (-6.0f);
    idle();
    EXPECT_TRUE (writes.empty()) << "the editor took the host's value";

    // A value off the parameter's 0.1 dB grid comes back once, on the grid.
    hostSets (3.14f);
    idle();
    ASSERT_EQ (writes.size(), 1u);
    EXPECT_EQ (writes[0].port, makeupGainPort);
    EXPECT_FLOAT_EQ (writes[0].value, 3.1f);
    hostSets (writes[0].value);
    idle();
    EXPECT_TRUE (writes.empty());

    // Events that come late, after the audio thread took a newer value, change nothing.
    instance->setControl ("makeup_gain", -3.0f);
    juce::AudioBuffer<float> audio (2, 512);
    audio.clear();
    instance->process (audio);
    portEvent (makeupGainPort, 2.0f);
    portEvent (makeupGainPort, -3.0f);
    idle();
    EXPECT_TRUE (writes.empty());
}

// A host's preset (Ardour's) tells the UI its values before its ports hold them: the
// editor's older values are not written back over it, and the preset is what plays.
TEST_F (Lv2Ui, AHostsPresetToldBeforeItsPortsAreSetIsNotUndone)
{
    openUi();
    const std::pair<const char*, float> preset[] { { "low_gain", 9.0f }, { "comp_threshold", -24.0f }, { "makeup_gain", 6.0f } };
    const std::map<std::string, uint32_t> ports { { "low_gain", 1 }, { "comp_threshold", 3 }, { "makeup_gain", makeupGainPort } };
    for (const auto& [symbol, value] : preset)
        portEvent (ports.at (symbol), value);
    idle();
    EXPECT_TRUE (writes.empty()) << "the port " << (writes.empty() ? 0 : writes[0].port) << " written back";

    for (const auto& [symbol, value] : preset)
        instance->setControl (symbol, value);
    // Two seconds of silence, which the leveller lifts by the whole Low Gain.
    juce::AudioBuffer<float> audio (2, 512);
    for (int block = 0; block < 200; ++block)
    {
        audio.clear();
        instance->process (audio);
    }
    idle();
    EXPECT_TRUE (writes.empty());
    EXPECT_NEAR (instance->control ("leveller_boost"), 9.0f, 0.01f);
}

TEST_F (Lv2Ui, DraggingTheMakeupFaderWritesItsPort)
{
    openUi();
    // The makeup gain fader's track: x 660 to 710, y 52 to 280 in the editor.
    drag (685, 166, 100);

    // The editor follows the pointer on its own thread: what it writes, until it settles.
    std::vector<PortWrite> written;
    for (int quietRounds = 0, round = 0; round < 60 && quietRounds < 4; ++round)
    {
        idle();
        written.insert (written.end(), writes.begin(), writes.end());
        quietRounds = writes.empty() && ! written.empty() ? quietRounds + 1 : 0;
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }
    ASSERT_FALSE (written.empty());
    for (const auto& w : written)
        EXPECT_EQ (w.port, makeupGainPort);
    const auto dragged = written.back().value;
    EXPECT_GT (dragged, 1.0f);

    // The host sets the port; the plug-in takes it and nothing goes back.
    instance->setControl ("makeup_gain", dragged);
    juce::AudioBuffer<float> audio (2, 512);
    audio.clear();
    instance->process (audio);
    portEvent (makeupGainPort, dragged);
    idle();
    EXPECT_TRUE (writes.empty());
}
