#include "processor/StateBlock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <string_view>

namespace
{
// A saved state is under 400 bytes with ten tags. JUCE's parser recurses once per nested
// element, and every element starts with a '<', so a bound on those bounds the stack the
// parser can use on the host's thread, whatever the text hides in comments or values.
constexpr int maxTextBytes = 64 * 1024;
// A block is its text and little else; a far larger one is refused before it is looked at.
constexpr int maxBlockBytes = 2 * maxTextBytes;
constexpr std::ptrdiff_t maxTagOpenings = 256;
// Well-formed UTF-8 as Unicode defines it. JUCE's own check lets overlong forms through,
// which its decoder reads as other characters than its writer then writes.
bool isWellFormedUtf8 (std::string_view text)
{
    for (std::size_t i = 0; i < text.size();)
    {
        const auto lead = (unsigned char) text[i];
        auto continuations = 0;
        unsigned char low = 0x80, high = 0xbf; // the allowed range of the first continuation byte

        if (lead < 0x80)        continuations = 0;
        else if (lead < 0xc2)   return false;
        else if (lead < 0xe0)   continuations = 1;
        else if (lead < 0xf0) { continuations = 2; low = lead == 0xe0 ? 0xa0 : 0x80; high = lead == 0xed ? 0x9f : 0xbf; }
        else if (lead < 0xf5) { continuations = 3; low = lead == 0xf0 ? 0x90 : 0x80; high = lead == 0xf4 ? 0x8f : 0xbf; }
        else                    return false;

        if (text.size() - i <= (std::size_t) continuations)
            return false;

        for (auto k = 1; k <= continuations; ++k)
        {
            const auto byte = (unsigned char) text[i + (std::size_t) k];

            if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xbf))
                return false;
        }

        i += (std::size_t) continuations + 1;
    }

    return true;
}

bool textIsSafeToParse (const void* data, int sizeInBytes)
{
    if (sizeInBytes > maxBlockBytes)
        return false;

    // Without a text, getXmlFromBinary parses nothing.
    if (sizeInBytes <= 8)
        return true;

    const auto storedLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const auto length = juce::jmin (sizeInBytes - 8, storedLength);

    if (length <= 0)
        return true;

    if (length > maxTextBytes)
        return false;

    const std::string_view view (static_cast<const char*> (data) + 8, (size_t) length);

    if (std::count (view.begin(), view.end(), '<') > maxTagOpenings)
        return false;

    if (! isWellFormedUtf8 (view))
        return false;

    const auto start = view.find_first_not_of (" \t\r\n");
    return start == std::string_view::npos || view.find ("<?", start + 1) == std::string_view::npos;
}

// Every element and attribute name a valid XML name, each attribute named once.
bool hasWellFormedNames (const juce::XmlElement& element)
{
    if (! juce::XmlElement::isValidXmlName (element.getTagName()))
        return false;

    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        if (! juce::XmlElement::isValidXmlName (element.getAttributeName (i)))
            return false;

        for (int j = 0; j < i; ++j)
            if (element.getAttributeName (i) == element.getAttributeName (j))
                return false;
    }

    for (const auto* child : element.getChildIterator())
        if (! child->isTextElement() && ! hasWellFormedNames (*child))
            return false;

    return true;
}
}

std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes)
{
    if (! textIsSafeToParse (data, sizeInBytes))
        return {};

    auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! hasWellFormedNames (*xml))
        return {};

    return xml;
}
