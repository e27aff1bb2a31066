#pragma once

#include <optional>
#include <string>

// How many of the screen's pixels one of the editor's units takes. A host that knows says
// so; otherwise the user's TORVO_UI_SCALE, otherwise the desktop's own scale.
namespace editor_scale
{
// What each source says; nothing where it says nothing, or nothing the editor can take.
struct Sources
{
    std::optional<float> host;
    std::optional<float> user;
    std::optional<float> desktop;
};

// The host's scale, else the user's, else the desktop's, else 1.
float choose (const Sources&);

// A host's or a user's scale: a number from 0.5 to 4.
std::optional<float> fromHost (float scale);
std::optional<float> fromUserText (const char* text);

// The desktop's: where GDK_SCALE is set, the whole number GTK reads from it, else the
// Xft.dpi of the X server's resources over 96, to the nearest quarter; from 1 to 4.
std::optional<float> fromDesktop (const char* gdkScale, const std::string& xResources);

// The sources as this process's environment and its X display have them; the desktop is
// asked only when neither the host nor the user has said. On the message thread.
Sources ofThisSession (std::optional<float> host);
} // namespace editor_scale
