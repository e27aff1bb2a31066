#include "processor/StateBlock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <string_view>

namespace
{
bool textIsSafeToParse (const void* data, int sizeInBytes)
{
    // Without a text, getXmlFromBinary parses nothing.
    if (sizeInBytes <= 8)
        return true;

    const auto storedLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const auto length = juce::jmin (sizeInBytes - 8, storedLength);

    if (length <= 0)
        return true;

    const auto* text = static_cast<const char*> (data) + 8;

    if (! juce::CharPointer_UTF8::isValidString (text, length))
        return false;

    const std::string_view view (text, (size_t) length);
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
