#include "editor/EditorScale.h"

#include "editor/XResources.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string_view>

namespace editor_scale
{
namespace
{
constexpr float smallest = 0.5f, largest = 4.0f;

std::optional<float> withinRange (float scale)
{
    return std::isfinite (scale) && scale >= smallest && scale <= largest ? std::optional (scale) : std::nullopt;
}

// The whole text a number, but for spaces around it, read in no locale: a host that sets a
// decimal comma for itself still reads "1.5".
std::optional<float> numberIn (std::string_view text)
{
    const auto first = text.find_first_not_of (" \t");
    const auto last = text.find_last_not_of (" \t");
    if (first == std::string_view::npos)
        return std::nullopt;

    float value = 0.0f;
    const auto* end = text.data() + last + 1;
    const auto [stop, error] = std::from_chars (text.data() + first, end, value);
    return error == std::errc() && stop == end ? std::optional (value) : std::nullopt;
}

// The value of "Xft.dpi:" on a line of its own in the resources' text.
std::optional<float> xftDpi (const std::string& resources)
{
    std::istringstream lines (resources);
    constexpr std::string_view name = "Xft.dpi:";

    for (std::string line; std::getline (lines, line);)
        if (line.compare (0, name.size(), name) == 0)
            return numberIn (std::string_view (line).substr (name.size()));

    return std::nullopt;
}
} // namespace

float choose (const Sources& sources)
{
    return sources.host.value_or (sources.user.value_or (sources.desktop.value_or (1.0f)));
}

std::optional<float> fromHost (float scale)
{
    return withinRange (scale);
}

std::optional<float> fromUserText (const char* text)
{
    const auto number = text != nullptr ? numberIn (text) : std::nullopt;
    return number ? withinRange (*number) : std::nullopt;
}

std::optional<float> fromDesktop (const char* gdkScale, const std::string& xResources)
{
    // GTK reads the whole number at the start, as atol does, takes anything below 1 as 1,
    // and then draws its windows at that scale, whatever else the desktop says.
    if (gdkScale != nullptr)
        return (float) std::clamp (std::atol (gdkScale), 1L, (long) largest);

    const auto dpi = xftDpi (xResources);
    if (! dpi || *dpi <= 0.0f)
        return std::nullopt;

    const auto scale = std::round (*dpi / 96.0f * 4.0f) / 4.0f;
    return scale >= 1.0f ? withinRange (scale) : std::nullopt;
}

Sources ofThisSession (std::optional<float> host)
{
    // JUCE gives every display a scale of 1 inside a plug-in, so the editor asks the desktop
    // itself; only when neither the host nor the user has said, as that opens a connection
    // to the X server.
    Sources sources { host, fromUserText (std::getenv ("TORVO_UI_SCALE")), std::nullopt };
    if (! sources.host && ! sources.user)
        sources.desktop = fromDesktop (std::getenv ("GDK_SCALE"), xResourcesOf (nullptr));
    return sources;
}
} // namespace editor_scale
