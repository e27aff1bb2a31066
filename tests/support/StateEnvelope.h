#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The envelope around an XML text: magic "VC2!", a little-endian length, the text, a zero byte.
inline juce::MemoryBlock envelope (const juce::String& text, std::optional<juce::uint32> storedLength = {})
{
    const auto utf8 = text.toUTF8();
    const auto length = storedLength.value_or ((juce::uint32) utf8.sizeInBytes() - 1);
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) length);
    out.write (utf8.getAddress(), utf8.sizeInBytes() - 1);
    out.writeByte (0);
    return out.getMemoryBlock();
}

// The XML text of a state block, without its envelope or anything behind it.
inline juce::String textOf (const juce::MemoryBlock& block)
{
    if (block.getSize() < 9)
        return {};
    const auto* bytes = static_cast<const char*> (block.getData());
    const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    return juce::String::fromUTF8 (bytes + 8, juce::jmin (length, (int) block.getSize() - 9));
}
