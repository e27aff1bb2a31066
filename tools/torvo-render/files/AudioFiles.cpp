#include "files/AudioFiles.h"

#include "ToolError.h"

#include <algorithm>
#include <cmath>

namespace
{
// 128 KiB of stereo samples a piece.
constexpr int ioChunkFrames = 16384;

[[noreturn]] void badInput (const juce::File& file, const juce::String& problem)
{
    throw ToolError (ExitCode::badInput, ("input " + file.getFullPathName() + ": " + problem).toStdString());
}

[[noreturn]] void badEncoding (const juce::String& problem)
{
    throw ToolError (ExitCode::badArguments, problem.toStdString());
}

// libsndfile reads only the audio a WAV or AIFF file holds when its header claims more
// (a crashed recorder's, or the 0xFFFFFFFF of a stream), and says so only in its log,
// as "data : <claimed> (should be <present>)" ("SSND" for AIFF).
bool logSaysHeaderClaimedMore (SNDFILE* handle)
{
    char log[8192] {};
    sf_command (handle, SFC_GET_LOG_INFO, log, sizeof (log) - 1);
    for (const auto& line : juce::StringArray::fromLines (log))
        if ((line.startsWith ("data") || line.startsWith ("SSND")) && line.contains ("(should be"))
            return true;
    return false;
}

int majorFormat (const Encoding& encoding)
{
    // RF64 that turns itself into an extensible WAV when the audio fits in 4 GB.
    return encoding.container == Encoding::Container::flac ? SF_FORMAT_FLAC : SF_FORMAT_RF64;
}

int sampleFormat (int bits)
{
    return bits == 16 ? SF_FORMAT_PCM_16 : bits == 24 ? SF_FORMAT_PCM_24 : SF_FORMAT_FLOAT;
}
} // namespace

void SndfileCloser::operator() (SNDFILE* handle) const
{
    sf_close (handle);
}

InputAudio::InputAudio (const juce::File& f) : file (f)
{
    if (! file.exists())
        badInput (file, "no such file");
    if (file.isDirectory() || ! file.hasReadAccess())
        badInput (file, "cannot read it");

    handle.reset (sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info));
    if (handle == nullptr)
        badInput (file, "not a supported audio file (WAV, RF64, AIFF, FLAC, Ogg Vorbis, Opus, MP3)");
    if (info.channels < 1 || info.channels > 2)
        badInput (file, juce::String (info.channels) + " channels; mono or stereo expected");
    if (info.frames <= 0)
        badInput (file, "no audio in it");
    claimedMore = logSaysHeaderClaimedMore (handle.get());
    readAhead.resize ((size_t) (ioChunkFrames * info.channels));
}

int InputAudio::read (float* interleaved, int count)
{
    int done = 0;
    while (done < count)
    {
        if (readAheadUsed == readAheadFrames)
        {
            refill();
            if (readAheadFrames == 0)
                break;
        }

        const auto frames = juce::jmin (count - done, readAheadFrames - readAheadUsed);
        std::copy_n (readAhead.data() + (size_t) (readAheadUsed * channels()), (size_t) (frames * channels()),
                     interleaved + (size_t) (done * channels()));
        readAheadUsed += frames;
        done += frames;
    }
    return done;
}

void InputAudio::refill()
{
    const auto got = sf_readf_float (handle.get(), readAhead.data(), ioChunkFrames);
    if (got < 0 || sf_error (handle.get()) != SF_ERR_NO_ERROR)
        badInput (file, juce::String ("cannot read on: ") + sf_strerror (handle.get()));
    readAheadFrames = (int) got;
    readAheadUsed = 0;
}

Encoding encodingFor (const juce::String& container, int bits)
{
    Encoding encoding;
    if (container == "flac")
        encoding.container = Encoding::Container::flac;
    else if (container != "wav")
        badEncoding ("the output format is wav or flac, not '" + container + "'");

    const auto isFlac = encoding.container == Encoding::Container::flac;
    encoding.bits = bits != 0 ? bits : isFlac ? 24 : 32;
    if (isFlac && encoding.bits == 32)
        badEncoding ("FLAC holds 16 or 24 bits, not 32");
    return encoding;
}

Encoding encodingForFile (const juce::File& output, int bits)
{
    const auto extension = output.getFileExtension().toLowerCase();
    if (extension != ".wav" && extension != ".flac")
        badEncoding ("the output " + output.getFullPathName() + " must end in .wav or .flac");
    return encodingFor (extension.substring (1), bits);
}

OutputAudio::OutputAudio (const juce::File& target, const Encoding& encoding, double sampleRate, int channels)
    : pending (target), channelCount (channels),
      steps (encoding.bits == 32 ? 0.0f : (float) (1 << (encoding.bits - 1))),
      writeBehind ((size_t) (ioChunkFrames * channels))
{
    SF_INFO info {};
    info.samplerate = (int) sampleRate;
    info.channels = channels;
    info.format = majorFormat (encoding) | sampleFormat (encoding.bits);

    handle.reset (sf_open (pending.file().getFullPathName().toRawUTF8(), SFM_WRITE, &info));
    if (handle == nullptr)
        cannotWrite (target, sf_strerror (nullptr));
    if (encoding.container == Encoding::Container::wav)
        sf_command (handle.get(), SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
    // Integer samples: a peak above full scale is cut off rather than wrapped around.
    sf_command (handle.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

void OutputAudio::toWhatIsWritten (float* samples, int count)
{
    for (int i = 0; i < count; ++i)
    {
        auto& sample = samples[i];
        if (! std::isfinite (sample))
        {
            sample = 0.0f;
            ++nonFinite;
        }
        else if (steps > 0.0f)
        {
            // libsndfile, clipping, takes a value on this grid exactly as it is.
            const auto step = std::nearbyint (sample * steps);
            const auto held = juce::jlimit (-steps, steps - 1.0f, step);
            clipped += held != step ? 1 : 0;
            sample = held / steps;
        }
    }
}

void OutputAudio::write (float* interleaved, int count)
{
    toWhatIsWritten (interleaved, count * channelCount);

    for (int done = 0; done < count;)
    {
        const auto frames = juce::jmin (count - done, ioChunkFrames - writeBehindFrames);
        std::copy_n (interleaved + (size_t) (done * channelCount), (size_t) (frames * channelCount),
                     writeBehind.data() + (size_t) (writeBehindFrames * channelCount));
        writeBehindFrames += frames;
        done += frames;

        if (writeBehindFrames == ioChunkFrames)
            flush();
    }
}

void OutputAudio::flush()
{
    if (sf_writef_float (handle.get(), writeBehind.data(), writeBehindFrames) != writeBehindFrames)
        cannotWrite (pending.target(), sf_strerror (handle.get()));
    writeBehindFrames = 0;
}

void OutputAudio::commit()
{
    closeAsScratch();
    pending.commit();
}

const juce::File& OutputAudio::closeAsScratch()
{
    flush();
    // Closing completes the header.
    if (const auto error = sf_close (handle.release()); error != 0)
        cannotWrite (pending.target(), sf_error_number (error));
    return pending.file();
}
