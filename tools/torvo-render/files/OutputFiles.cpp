#include "files/OutputFiles.h"

#include "ToolError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The pending files of this run, for removal when a signal ends it.
std::mutex pendingLock;
std::set<std::string> pendingPaths;

juce::String systemReason()
{
    return std::strerror (errno);
}

// Hidden, and ending in no audio extension: whatever stops the tool (a kill, a crash), the
// file it leaves is taken for a take by no glob and no player.
juce::File unusedTempBeside (const juce::File& target)
{
    return target.getSiblingFile ("." + target.getFileName() + ".partial-"
                                  + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()));
}
} // namespace

void cannotWrite (const juce::File& target, const juce::String& why)
{
    throw ToolError (ExitCode::cannotWrite,
                     ("cannot write " + target.getFullPathName() + (why.isEmpty() ? "" : ": " + why)).toStdString());
}

bool isRegularFileOrAbsent (const juce::File& file)
{
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) != 0 || S_ISREG (info.st_mode);
}

void checkCanWrite (const juce::File& target)
{
    if (target.isDirectory())
        cannotWrite (target, "it is a folder");
    // A pipe or a device would be replaced by a file at the end, its reader left waiting.
    if (! isRegularFileOrAbsent (target))
        cannotWrite (target, "it is not a regular file");
    const auto folder = target.getParentDirectory();
    if (! folder.exists())
        cannotWrite (target, "its folder " + folder.getFullPathName() + " does not exist");
    if (! folder.isDirectory())
        cannotWrite (target, folder.getFullPathName() + " is not a folder");
    if (::access (folder.getFullPathName().toRawUTF8(), W_OK) != 0)
        cannotWrite (target, systemReason());
}

PendingOutput::PendingOutput (const juce::File& target) : finalFile (target)
{
    checkCanWrite (target);

    // Registered and created under one lock, so a signal never misses a file half-made.
    const std::lock_guard<std::mutex> lock (pendingLock);
    juce::String why;
    for (int attempt = 0; attempt < 10 && temp == juce::File(); ++attempt)
    {
        const auto candidate = unusedTempBeside (target);
        // As every tool's new file: the user's umask decides who may read and write it.
        const auto fd = ::open (candidate.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd >= 0)
        {
            ::close (fd);
            temp = candidate;
            pendingPaths.insert (temp.getFullPathName().toStdString());
        }
        else
        {
            why = systemReason();
        }
    }
    if (temp == juce::File())
        cannotWrite (target, why);
}

PendingOutput::~PendingOutput()
{
    if (committed)
        return;
    const std::lock_guard<std::mutex> lock (pendingLock);
    ::unlink (temp.getFullPathName().toRawUTF8());
    pendingPaths.erase (temp.getFullPathName().toStdString());
}

void PendingOutput::commit()
{
    const std::lock_guard<std::mutex> lock (pendingLock);
    // rename() replaces a file in one step and never replaces a folder.
    if (std::rename (temp.getFullPathName().toRawUTF8(), finalFile.getFullPathName().toRawUTF8()) != 0)
        cannotWrite (finalFile, systemReason());
    pendingPaths.erase (temp.getFullPathName().toStdString());
    committed = true;
}

void removePendingOutputs()
{
    const std::lock_guard<std::mutex> lock (pendingLock);
    for (const auto& path : pendingPaths)
        ::unlink (path.c_str());
    pendingPaths.clear();
}

void writeWhole (const juce::File& target, const juce::MemoryBlock& data)
{
    PendingOutput pending (target);
    {
        juce::FileOutputStream stream (pending.file());
        if (stream.failedToOpen() || ! stream.write (data.getData(), data.getSize()))
            cannotWrite (target, stream.getStatus().getErrorMessage());
        stream.flush();
        if (stream.getStatus().failed())
            cannotWrite (target, stream.getStatus().getErrorMessage());
    }
    pending.commit();
}

void writePng (const juce::File& target, const juce::Image& image)
{
    juce::MemoryBlock png;
    juce::MemoryOutputStream stream (png, false);
    juce::PNGImageFormat().writeImageToStream (image, stream);
    stream.flush();
    writeWhole (target, png);
}

juce::File batchOutputFor (const juce::File& input, const juce::File& outputDir, const juce::String& extension)
{
    return outputDir.getChildFile (input.getFileNameWithoutExtension() + extension);
}
