#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

// A file opened for reading that knows how far its reader has gone, so that where a
// decoder stopped can be told from where the file ends.
class TrackedFile final
{
public:
    // Throws ToolError (bad input) when the file cannot be opened.
    explicit TrackedFile (const juce::File&);
    ~TrackedFile();

    // As read(2) and lseek(2) do, at this file's own position.
    ssize_t read (void* into, size_t bytes);
    off_t seek (off_t offset, int whence);

    off_t position() const noexcept { return at; }
    off_t length() const noexcept { return size; }
    bool atEnd() const noexcept { return at >= size; }

private:
    int descriptor = -1;
    off_t at = 0, size = 0;

    JUCE_DECLARE_NON_COPYABLE (TrackedFile)
};
