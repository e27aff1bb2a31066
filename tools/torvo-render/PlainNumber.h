#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// A plain decimal number ("-6", "+1.5", ".5", "16"), and nothing else: no hex, no
// exponent, no spaces, no "inf". The one reading of every number on the command line,
// so that what is checked is what is used.
inline std::optional<double> plainNumber (const juce::String& text)
{
    const auto body = text.startsWithChar ('-') || text.startsWithChar ('+') ? text.substring (1) : text;
    const auto digits = body.removeCharacters (".");
    if (digits.isEmpty() || ! digits.containsOnly ("0123456789") || body.length() - digits.length() > 1)
        return std::nullopt;
    return std::strtod (text.toRawUTF8(), nullptr);
}
