/*
 * Puts finished data on disk through a temporary file that takes the target's place only once it
 * is fully written, and turns a failure into a ToolError naming the target.
 */
#include "OutputFiles.h"

#include "ToolError.h"

void cannotWrite (const juce::File& target)
{
    throw ToolError (ExitCode::cannotWrite, ("cannot write " + target.getFullPathName()).toStdString());
}

void checkCanWrite (const juce::File& target)
{
    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory() || ! folder.hasWriteAccess() || target.isDirectory())
        cannotWrite (target);
}

void writeWhole (const juce::File& target, const juce::MemoryBlock& data)
{
    juce::TemporaryFile temp (target);

    if (! temp.getFile().replaceWithData (data.getData(), data.getSize()) || ! temp.overwriteTargetFileWithTemporary())
        cannotWrite (target);
}

void writePng (const juce::File& target, const juce::Image& image)
{
    juce::MemoryBlock png;
    juce::MemoryOutputStream stream (png, false);
    juce::PNGImageFormat().writeImageToStream (image, stream);
    // Flushing trims the block to the bytes really written, so it comes before the block is used.
    stream.flush();
    writeWhole (target, png);
}
