// Faults once found in torvo-render, each run as a user would meet it.
#include "tools/RenderToolSupport.h"
#include "tools/SoundFiles.h"

#include <csignal>
#include <string>

namespace
{
// Overwrites the size field of a WAV file's data chunk, as a crashed or streaming
// recorder leaves it.
void claimDataSize (const juce::File& wav, juce::uint32 size)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE (wav.loadFileAsData (bytes));
    const auto at = std::string (static_cast<const char*> (bytes.getData()), 64).find ("data");
    ASSERT_LT (at, 60u);
    const auto little = juce::ByteOrder::swapIfBigEndian (size);
    bytes.copyFrom (&little, at + 4, 4);
    ASSERT_TRUE (wav.replaceWithData (bytes.getData(), bytes.getSize()));
}
} // namespace

TEST_F (RenderToolTest, AHeaderClaimingMoreThanTheFileHoldsRendersTheAudioThereAndSaysSo)
{
    for (const auto claimed : { 0xFFFFFFF0u, 0xFFFFFFFFu })
    {
        SCOPED_TRACE (juce::String::toHexString ((juce::int64) claimed).toStdString());
        // 192 KB: one second of 16-bit stereo.
        const auto input = dir.getChildFile ("crashed.wav");
        writeSound (input, SF_FORMAT_WAV | SF_FORMAT_PCM_16, speechLikeSignal (2, 48000.0, 1.0), 48000.0);
        claimDataSize (input, claimed);
        const auto output = dir.getChildFile ("crashed-out.wav");

        const auto run = render ({}, input, output);
        ASSERT_EQ (run.exitCode, 0) << run.err;
        EXPECT_EQ (run.err, "torvo-render: input " + input.getFullPathName()
                                + ": its header claims more audio than the file holds; rendering the 48000 frames it has\n");
        EXPECT_EQ (readSound (output).audio.getNumSamples(), 48000);
        EXPECT_LT (output.getSize(), 400000);
    }
}

TEST_F (RenderToolTest, FileNamesInUtf8AreFound)
{
    const auto input = dir.getChildFile (juce::CharPointer_UTF8 ("voix-\xc3\xa9t\xc3\xa9.wav"));
    writeSound (input, SF_FORMAT_WAV | SF_FORMAT_PCM_24, speechLikeSignal (1, 48000.0, 1.0), 48000.0);
    const auto output = dir.getChildFile (juce::CharPointer_UTF8 ("voix-\xc3\xa9t\xc3\xa9-niveau.flac"));

    const auto run = render ({}, input, output);
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_EQ (readSound (output).audio.getNumSamples(), 48000);
    EXPECT_TRUE (run.out.contains (output.getFullPathName())) << run.out;
}

TEST_F (RenderToolTest, SigintAndSigtermRemoveTheUnfinishedOutputAndGiveTheShellsExitCode)
{
    // Long enough that the render is still going when the signal comes.
    const auto input = dir.getChildFile ("long.wav");
    juce::AudioBuffer<float> quiet (1, 48000 * 600);
    quiet.clear();
    writeSound (input, SF_FORMAT_WAV | SF_FORMAT_PCM_16, quiet, 48000.0);

    for (const auto& [signal, exitCode] : { std::pair { SIGINT, 130 }, std::pair { SIGTERM, 143 } })
    {
        SCOPED_TRACE (signal);
        const auto output = dir.getChildFile ("long-out.wav");
        const auto tempFileExists = [this]
        {
            return ! dir.findChildFiles (juce::File::findFiles, false, "long-out_temp*").isEmpty();
        };

        const auto run = runAndSignal ({ tool, "--bundle", bundle, input.getFullPathName(), output.getFullPathName() },
                                       signal, tempFileExists);
        EXPECT_EQ (run.exitCode, exitCode) << run.err;
        EXPECT_EQ (dir.findChildFiles (juce::File::findFiles, false, "*").size(), 1) << "only the input is left";
    }
}
