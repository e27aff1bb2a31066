#include "editor/EditorScale.h"

#include "editor/XResources.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace editor_scale
{
namespace
{
constexpr float smallest = 0.5f, largest = 4.0f;

std::optional<float> withinRange (float scale, float lowest)
{
    return std::isfinite (scale) && scale >= lowest && scale <= largest ? std::optional (scale) : std::nullopt;
}

// "Xft.dpi:" and its number, on a line of its own in the resources' text.
std::optional<float> xftDpi (const std::string& resources)
{
    std::istringstream lines (resources);
    constexpr std::string_view name = "Xft.dpi:";

    for (std::string line; std::getline (lines, line);)
    {
        if (line.compare (0, name.size(), name) != 0)
            continue;

        const auto* value = line.c_str() + name.size();
        char* end = nullptr;
        const auto dpi = std::strtof (value, &end);
        if (end != value && std::isfinite (dpi) && dpi > 0.0f)
            return dpi;
    }

    return std::nullopt;
}
} // namespace

float choose (const Sources& sources)
{
    return sources.host.value_or (sources.user.value_or (sources.desktop.value_or (1.0f)));
}

std::optional<float> fromHost (float scale)
{
    return withinRange (scale, smallest);
}

std::optional<float> fromUserText (const char* text)
{
    if (text == nullptr)
        return std::nullopt;

    char* end = nullptr;
    const auto scale = std::strtof (text, &end);
    return end != text && *end == '\0' ? withinRange (scale, smallest) : std::nullopt;
}

std::optional<float> fromDesktop (const char* gdkScale, const std::string& xResources)
{
    // GTK reads the whole number at the start, as atol does, and draws its windows at it.
    if (gdkScale != nullptr && *gdkScale != '\0')
        if (const auto whole = std::atol (gdkScale); whole >= 1)
            return withinRange ((float) whole, 1.0f);

    if (const auto dpi = xftDpi (xResources))
        return withinRange (std::round (*dpi / 96.0f * 4.0f) / 4.0f, 1.0f);

    return std::nullopt;
}

Sources ofThisSession (std::optional<float> host)
{
    return { host, fromUserText (std::getenv ("TORVO_UI_SCALE")), fromDesktop (std::getenv ("GDK_SCALE"), xResourcesOf (nullptr)) };
}
} // namespace editor_scale
