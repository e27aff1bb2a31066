#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Reads the XML element out of a saved-state block, as getXmlFromBinary does, and
// yields nothing for what JUCE's lenient parser should not be given or should not
// accept: a text that is not well-formed UTF-8, which the parser reads past the end of
// or, for an overlong form, decodes as another character than it writes back; a
// processing instruction after the declaration, which with text after it inside an
// element makes the parser loop for ever; an element that names an attribute twice,
// which is not XML, and whose save would keep only one of the two; a tag or attribute
// name that is not an XML name, which would not be written back as it was read; a text far
// larger, or with far more tags, than any saved state, whose nesting would make the
// recursive parser overflow the host thread's stack, or a block far larger than any saved
// state, however short the text it claims to hold. No saved state holds any of these,
// so such a block is ignored like any other malformed one.
std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes);
