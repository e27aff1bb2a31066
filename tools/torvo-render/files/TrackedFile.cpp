#include "files/TrackedFile.h"

#include "files/BadInput.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TrackedFile::TrackedFile (const juce::File& file)
    : descriptor (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC))
{
    struct stat status {};
    if (descriptor >= 0 && ::fstat (descriptor, &status) != 0)
    {
        const auto error = errno;
        ::close (descriptor);
        descriptor = -1;
        errno = error;
    }
    if (descriptor < 0)
        badInput (file, "cannot read it: " + juce::String (std::strerror (errno)));
    size = status.st_size;
}

TrackedFile::~TrackedFile()
{
    if (descriptor >= 0)
        ::close (descriptor);
}

ssize_t TrackedFile::read (void* into, size_t bytes)
{
    const auto got = ::pread (descriptor, into, bytes, at);
    if (got > 0)
        at += got;
    return got;
}

off_t TrackedFile::seek (off_t offset, int whence)
{
    const auto from = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? at : size;
    const auto target = from + offset;
    if (whence < SEEK_SET || whence > SEEK_END || target < 0)
        return -1;
    at = target;
    return at;
}
