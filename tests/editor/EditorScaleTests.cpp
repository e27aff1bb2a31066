// The editor's scale: where it comes from, and what the editor draws at it.
#include "editor/EditorScale.h"
#include "editor/XResources.h"
#include "support/Fingerprints.h"
#include "support/SavedPicture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <optional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

// Last: Xlib defines names such as None and True as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using editor_scale::Sources;

namespace
{
constexpr auto none = std::nullopt;

// An X server of the test's own, so that its resources reach no other test's windows. It
// picks a free display itself and names it on a pipe.
class PrivateXServer
{
public:
    PrivateXServer()
    {
        int pipeEnds[2];
        if (pipe (pipeEnds) != 0)
            return;

        // Made before the fork: the child calls nothing that allocates before it runs Xvfb.
        const auto fd = std::to_string (pipeEnds[1]);
        server = fork();
        if (server == 0)
        {
            close (pipeEnds[0]);
            execlp ("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "64x64x24", (char*) nullptr);
            _exit (127);
        }
        close (pipeEnds[1]);

        // The number and a new line, once the server is ready; a signal may break the wait.
        std::string number;
        for (char c = 0; server > 0 && number.find ('\n') == std::string::npos;)
        {
            const auto got = read (pipeEnds[0], &c, 1);
            if (got == 1)
                number += c;
            else if (got == 0 || errno != EINTR)
                break;
        }
        close (pipeEnds[0]);
        if (number.find ('\n') == std::string::npos)
            return;

        name = ":" + juce::String (number).trim();
        display = XOpenDisplay (name.toRawUTF8());
    }

    ~PrivateXServer()
    {
        if (display != nullptr)
            XCloseDisplay (display);
        if (server > 0)
        {
            kill (server, SIGTERM);
            waitpid (server, nullptr, 0);
        }
    }

    void setResources (const char* text)
    {
        const auto property = XInternAtom (display, "RESOURCE_MANAGER", False);
        XChangeProperty (display, DefaultRootWindow (display), property, XA_STRING, 8, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (text), (int) std::strlen (text));
        XSync (display, False);
    }

    juce::String name;
    pid_t server = -1;
    Display* display = nullptr;
};
} // namespace

TEST (EditorScale, TheHostsScaleComesFirstThenTheUsersThenTheDesktops)
{
    struct Case
    {
        const char* name;
        Sources sources;
        float expected;
    };
    const Case cases[] {
        { "nothing said", {}, 1.0f },
        { "the desktop alone", { none, none, 2.0f }, 2.0f },
        { "the user over the desktop", { none, 1.5f, 2.0f }, 1.5f },
        { "the user asking for 1 on a 2x desktop", { none, 1.0f, 2.0f }, 1.0f },
        { "the host over both", { 1.25f, 1.5f, 2.0f }, 1.25f },
        { "the host alone", { 1.75f, none, none }, 1.75f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (editor_scale::choose (c.sources), c.expected) << c.name;
}

TEST (EditorScale, EachSourceIsReadAsItWritesItsScale)
{
    struct Case
    {
        const char* name;
        std::optional<float> read, expected;
    };
    const Case cases[] {
        { "host 2", editor_scale::fromHost (2.0f), 2.0f },
        { "host 0.1", editor_scale::fromHost (0.1f), none },
        { "host 5", editor_scale::fromHost (5.0f), none },
        { "host NaN", editor_scale::fromHost (std::nanf ("")), none },
        { "user 1.5", editor_scale::fromUserText ("1.5"), 1.5f },
        { "user 1.25 between spaces", editor_scale::fromUserText (" 1.25 "), 1.25f },
        { "user 1,5", editor_scale::fromUserText ("1,5"), none },
        { "user 0.5", editor_scale::fromUserText ("0.5"), 0.5f },
        { "user unset", editor_scale::fromUserText (nullptr), none },
        { "user empty", editor_scale::fromUserText (""), none },
        { "user 2x", editor_scale::fromUserText ("2x"), none },
        { "user 4.5", editor_scale::fromUserText ("4.5"), none },
        { "user nan", editor_scale::fromUserText ("nan"), none },
        { "GDK_SCALE 2", editor_scale::fromDesktop ("2", ""), 2.0f },
        { "GDK_SCALE 1.5, read by GTK as 1", editor_scale::fromDesktop ("1.5", ""), 1.0f },
        { "GDK_SCALE 2 over Xft.dpi", editor_scale::fromDesktop ("2", "Xft.dpi:\t144\n"), 2.0f },
        { "GDK_SCALE 0, which GTK takes as 1, over Xft.dpi", editor_scale::fromDesktop ("0", "Xft.dpi:\t192\n"), 1.0f },
        { "GDK_SCALE empty, which GTK takes as 1", editor_scale::fromDesktop ("", ""), 1.0f },
        { "GDK_SCALE 8, held at 4", editor_scale::fromDesktop ("8", ""), 4.0f },
        { "Xft.dpi 144 among others", editor_scale::fromDesktop (nullptr, "Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n"), 1.5f },
        { "Xft.dpi 120", editor_scale::fromDesktop (nullptr, "Xft.dpi: 120"), 1.25f },
        { "Xft.dpi 110, to the nearest quarter", editor_scale::fromDesktop (nullptr, "Xft.dpi:\t110\n"), 1.25f },
        { "Xft.dpi 97", editor_scale::fromDesktop (nullptr, "Xft.dpi:\t97\n"), 1.0f },
        { "Xft.dpi 72, smaller than 1", editor_scale::fromDesktop (nullptr, "Xft.dpi:\t72\n"), none },
        { "another resource named alike", editor_scale::fromDesktop (nullptr, "Xft.dpix:\t192\n"), none },
        { "a resource of another program", editor_scale::fromDesktop (nullptr, "XTerm*Xft.dpi:\t192\n"), none },
        { "no desktop scale", editor_scale::fromDesktop (nullptr, ""), none },
        { "Xft.dpi not a number", editor_scale::fromDesktop (nullptr, "Xft.dpi:\thigh\n"), none },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.read, c.expected) << c.name;
}

TEST (EditorScale, TheDesktopsXftDpiIsReadFromItsXServer)
{
    // JUCE binds Xlib only where it finds a display of its own.
    if (std::getenv ("DISPLAY") == nullptr || ! juce::File ("/usr/bin/Xvfb").existsAsFile())
        GTEST_SKIP() << "needs an X display and Xvfb; the test command runs under xvfb-run";

    PrivateXServer x;
    ASSERT_NE (x.display, nullptr) << "Xvfb did not start";
    EXPECT_EQ (xResourcesOf (x.name.toRawUTF8()), "");

    x.setResources ("Xft.antialias:\t1\nXft.dpi:\t144\n");
    EXPECT_EQ (editor_scale::fromDesktop (nullptr, xResourcesOf (x.name.toRawUTF8())), 1.5f);

    EXPECT_EQ (xResourcesOf (":6999"), "") << "a display that is not there";
}

// The editor draws its knobs, faders and switches from their 2x artwork at 1.5 and 2 (at 1
// as the release before it did, which FloorOff keeps): every pixel as kept but the floor's
// selector's, which came later and is drawn there too, with the title of the kept pictures.
// Each picture is saved, whole.
TEST (EditorScale, PicturesAtEachScaleAreTheKeptOnesBesideTheFloorSelector)
{
    const auto kept = fingerprints::fixture ("fingerprints-editor-scales.txt");
    for (const auto* scale : { "1.5", "2.0" })
    {
        const auto picture = fingerprints::drawEditor (juce::String (scale).getFloatValue(), fingerprints::keptTitle);
        EXPECT_TRUE (savePicture (picture.image, juce::String ("editor-at-") + scale + ".png"));

        const auto key = std::string ("editor ") + scale;
        ASSERT_EQ (kept.count (key), 1u) << key;
        EXPECT_EQ (fingerprints::hex (fingerprints::hash (fingerprints::withoutSelectors (picture))), kept.at (key)) << key;
    }
}

// Every two by two pixels of the picture at 2, averaged, are the picture at 1 but for the
// finer edges: the same layout at twice the size, over the whole and control by control.
TEST (EditorScale, AtTwiceTheScaleThePictureIsTheLayoutAtTwiceTheSize)
{
    const auto one = fingerprints::editorPicture (1.0f);
    const auto two = fingerprints::editorPicture (2.0f);
    ASSERT_EQ (two.getBounds(), one.getBounds() * 2);

    // The mean over an area of the largest difference of a colour channel, in steps of 255.
    const auto meanDifference = [&] (juce::Rectangle<int> area)
    {
        double total = 0.0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto at = one.getPixelAt (x, y);
                float difference = 0.0f;
                for (const auto channel : { &juce::Colour::getRed, &juce::Colour::getGreen, &juce::Colour::getBlue })
                {
                    auto sum = 0;
                    for (const auto [dx, dy] : { std::pair { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } })
                        sum += (two.getPixelAt (2 * x + dx, 2 * y + dy).*channel)();
                    difference = std::max (difference, std::abs ((float) sum / 4.0f - (float) (at.*channel)()));
                }
                total += difference;
            }
        return total / (double) (area.getWidth() * area.getHeight());
    };

    EXPECT_LT (meanDifference (one.getBounds()), 1.5) << "the whole editor";

    // Each control's artwork, without its value's text; the floor's selector, drawn, with it.
    const std::pair<const char*, juce::Rectangle<int>> controls[] {
        { "Low Threshold knob", { 170, 32, 100, 100 } }, { "Low Gain knob", { 170, 194, 100, 100 } },
        { "Threshold knob", { 390, 32, 100, 100 } },     { "Input Gain fader", { 90, 52, 50, 228 } },
        { "Makeup Gain fader", { 660, 52, 50, 228 } },   { "Ratio switch", { 410, 194, 60, 50 } },
        { "Attack switch", { 500, 32, 60, 50 } },        { "Release switch", { 500, 132, 60, 50 } },
        { "Floor selector", { 500, 232, 60, 24 } },
    };
    for (const auto& [name, area] : controls)
        EXPECT_LT (meanDifference (area), 3.0) << name;
}
