/*
 * Reads and writes audio as interleaved float frames, gathering both directions into chunks.
 * Reading picks a decoder by how the file starts, silences non-finite samples, and learns the true
 * length only when the decoder runs out. Writing first turns each sample into the value the chosen
 * bit depth can hold, counting what was clipped or not finite, then passes full chunks to
 * libsndfile. The last partial chunk is written only by commit() or closeAsScratch(), so one of
 * them has to end the writing.
 */
#include "files/AudioFiles.h"

#include "files/BadInput.h"
#include "files/MpegAudio.h"
#include "files/SndfileDecoder.h"
#include "ToolError.h"

#include <algorithm>
#include <cmath>

namespace
{
// 128 KiB of stereo samples a piece.
constexpr int ioChunkFrames = 16384;

[[noreturn]] void badEncoding (const juce::String& problem)
{
    throw ToolError (ExitCode::badArguments, problem.toStdString());
}

int majorFormat (const Encoding& encoding)
{
    // RF64 that turns itself into an extensible WAV when the audio fits in 4 GB.
    return encoding.container == Encoding::Container::flac ? SF_FORMAT_FLAC : SF_FORMAT_RF64;
}

// Any depth other than 16 or 24 becomes float, which is how 32 bits is written.
int sampleFormat (int bits)
{
    return bits == 16 ? SF_FORMAT_PCM_16 : bits == 24 ? SF_FORMAT_PCM_24 : SF_FORMAT_FLOAT;
}

std::unique_ptr<AudioDecoder> decoderFor (const juce::File& file)
{
    if (startsAsMpegAudio (file))
        return std::make_unique<MpegDecoder> (file);
    return std::make_unique<SndfileDecoder> (file);
}
} // namespace

InputAudio::InputAudio (const juce::File& f) : file (f)
{
    if (! file.exists())
        badInput (file, "no such file");
    if (file.isDirectory() || ! file.hasReadAccess())
        badInput (file, "cannot read it");
    // Decoders seek back to the header and to the end.
    if (! isRegularFileOrAbsent (file))
        unsupportedInput (file, "a pipe or a device; the tool reads files it can seek in, so save the audio to a file first");

    decoder = decoderFor (file);
    channelCount = decoder->channels();
    rate = decoder->sampleRate();
    // Only the header's claim, 0 if it makes none; checkHowItEnded() replaces it with the frames
    // counted.
    length = decoder->claimedFrames();
    if (channelCount < 1)
        badInput (file, "no channels in it");
    if (channelCount > 2)
        unsupportedInput (file, juce::String (channelCount) + " channels; mono or stereo expected");
    // Sized after the checks above, when channelCount can only be 1 or 2.
    readAhead.resize ((size_t) (ioChunkFrames * channelCount));
}

InputAudio::~InputAudio() = default;

// Joins the decoder's chunks until count frames are there, so a smaller result means the audio has
// ended, and later calls give 0. If the decoder fills its chunks, a first call for 20000 frames
// takes 16384 from one and 3616 from the next.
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
        std::copy_n (readAhead.data() + (size_t) (readAheadUsed * channelCount), (size_t) (frames * channelCount),
                     interleaved + (size_t) (done * channelCount));
        readAheadUsed += frames;
        done += frames;
    }
    return done;
}

void InputAudio::refill()
{
    readAheadUsed = 0;
    readAheadFrames = ended ? 0 : decoder->read (readAhead.data(), ioChunkFrames);
    framesRead += readAheadFrames;
    // Replaced before anything sees them: one would silence the plug-in's block around it.
    std::for_each (readAhead.begin(), readAhead.begin() + readAheadFrames * channelCount, [this] (float& sample)
    {
        if (! std::isfinite (sample))
        {
            sample = 0.0f;
            ++nonFinite;
        }
    });
    if (readAheadFrames == 0 && ! ended)
        checkHowItEnded();
}

void InputAudio::checkHowItEnded()
{
    // Set before anything below can throw, so a later read() gives 0 frames instead of asking the
    // decoder again.
    ended = true;
    if (framesRead == 0)
        badInput (file, "no audio in it");

    const auto ending = decoder->howItEnded (framesRead);
    if (ending == AudioDecoder::Ending::damaged)
        badInput (file, "damaged " + juce::String ((double) framesRead / rate, 2) + " s into its audio");
    // Audio that stops early is not an error: it is flagged, and the length becomes what was
    // really read.
    claimedMore = ending == AudioDecoder::Ending::cutShort;
    length = framesRead;
}

Encoding encodingFor (const juce::String& container, int bits)
{
    Encoding encoding;
    if (container == "flac")
        encoding.container = Encoding::Container::flac;
    else if (container != "wav")
        badEncoding ("the output format is wav or flac, not '" + container + "'");

    const auto isFlac = encoding.container == Encoding::Container::flac;
    // With bits at 0, FLAC gets 24 and WAV gets 32.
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

// Here steps is the number of sample steps between zero and full scale: 32768 for 16 bits, 8388608
// for 24. For float output it is 0, which tells toWhatIsWritten() not to round.
OutputAudio::OutputAudio (const juce::File& target, const Encoding& encoding, double sampleRate, int channels)
    : pending (target), channelCount (channels),
      steps (encoding.bits == 32 ? 0.0f : (float) (1 << (encoding.bits - 1))),
      dither (encoding.dithers()),
      writeBehind ((size_t) (ioChunkFrames * channels))
{
    SF_INFO info {};
    info.samplerate = (int) sampleRate;
    info.channels = channels;
    info.format = majorFormat (encoding) | sampleFormat (encoding.bits);

    handle.reset (sf_open (pending.file().getFullPathName().toRawUTF8(), SFM_WRITE, &info));
    if (handle == nullptr)
        cannotWrite (target, sf_strerror (nullptr));
    // Has to be set before any audio is written.
    if (encoding.container == Encoding::Container::wav)
        sf_command (handle.get(), SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
    // Integer samples: a peak above full scale is cut off rather than wrapped around.
    sf_command (handle.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

void OutputAudio::nameSoftware (const juce::String& software)
{
    sf_set_string (handle.get(), SF_STR_SOFTWARE, software.toRawUTF8());
}

// Gives an empty string both when the file cannot be opened and when it names no software. The
// text belongs to the open handle, so it is copied before the handle closes.
juce::String softwareNamedIn (const juce::File& file)
{
    SF_INFO info {};
    const SndfileHandle handle (sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info));
    const auto* software = handle != nullptr ? sf_get_string (handle.get(), SF_STR_SOFTWARE) : nullptr;
    return software != nullptr ? juce::String::fromUTF8 (software) : juce::String();
}

// Changes the samples in place; count is in samples, not frames. Float output keeps every finite
// value, even above full scale, and counts no clipping.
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
            // Triangular noise of one step each way turns the rounding error of a quiet
            // signal into steady noise rather than harmonics of the signal.
            const auto noise = dither ? ditherNoise.nextFloat() - ditherNoise.nextFloat() : 0.0f;
            // libsndfile, clipping, takes a value on this grid exactly as it is. What the
            // signal itself takes past full scale is clipping; the noise's step is not.
            const auto undithered = std::nearbyint (sample * steps);
            // At 16 bits, 1.0 becomes 32768, past the top step of 32767, so it counts as clipped
            // and is written as 32767 / 32768. A sample of -1.0 becomes -32768, which still fits.
            clipped += undithered < -steps || undithered > steps - 1.0f ? 1 : 0;
            sample = juce::jlimit (-steps, steps - 1.0f, std::nearbyint (sample * steps + noise)) / steps;
        }
    }
}

void OutputAudio::write (float* interleaved, int count)
{
    toWhatIsWritten (interleaved, count * channelCount);

    for (int done = 0; done < count;)
    {
        // A full buffer is flushed at once, so there is room for at least one frame here and the
        // loop always advances.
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
    // Closing may call this with an empty buffer; 0 frames asked for and 0 written passes as
    // success.
    if (sf_writef_float (handle.get(), writeBehind.data(), writeBehindFrames) != writeBehindFrames)
        cannotWrite (pending.target(), sf_strerror (handle.get()));
    writeBehindFrames = 0;
}

void OutputAudio::commit()
{
    closeAsScratch();
    pending.commit();
}

// No write() may follow, as the handle is gone afterwards. It is released to sf_close so that it
// is not closed twice, and the error is looked up by number because no handle is left to ask.
// commit() calls this first, so the file is complete before pending takes over.
const juce::File& OutputAudio::closeAsScratch()
{
    flush();
    // Closing completes the header.
    if (const auto error = sf_close (handle.release()); error != 0)
        cannotWrite (pending.target(), sf_error_number (error));
    return pending.file();
}
