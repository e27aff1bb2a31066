#include "files/MpegAudio.h"

#include "files/BadInput.h"
#include "ToolError.h"

#include <mpg123.h>

#include <array>

namespace
{
// The length in bytes of the MPEG audio frame whose 4-byte header is at `header`, or 0
// when those bytes are no such header (free-format frames included: they are rare, and
// their length is not in the header).
int frameLength (const unsigned char* header)
{
    if (header[0] != 0xff || (header[1] & 0xe0) != 0xe0)
        return 0;
    const auto version = (header[1] >> 3) & 3; // 0: MPEG 2.5, 2: MPEG 2, 3: MPEG 1
    const auto layer = 4 - ((header[1] >> 1) & 3); // 4: reserved
    const auto bitrateIndex = header[2] >> 4;
    const auto rateIndex = (header[2] >> 2) & 3;
    if (version == 1 || layer == 4 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return 0;

    static constexpr std::array<std::array<short, 14>, 5> kbps { {
        { 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448 }, // MPEG 1, layer I
        { 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384 },    // MPEG 1, layer II
        { 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 },     // MPEG 1, layer III
        { 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256 },    // MPEG 2 and 2.5, layer I
        { 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 },         // MPEG 2 and 2.5, layers II and III
    } };
    static constexpr std::array<int, 3> mpeg1Rates { 44100, 48000, 32000 };

    const auto mpeg1 = version == 3;
    const auto table = mpeg1 ? layer - 1 : layer == 1 ? 3 : 4;
    const auto bitsPerSecond = kbps[(size_t) table][(size_t) bitrateIndex - 1] * 1000;
    const auto sampleRate = mpeg1Rates[(size_t) rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const auto padding = (header[2] >> 1) & 1;
    if (layer == 1)
        return (12 * bitsPerSecond / sampleRate + padding) * 4;
    const auto samplesPerFrame = layer == 3 && ! mpeg1 ? 576 : 1152;
    return samplesPerFrame / 8 * bitsPerSecond / sampleRate + padding;
}

// The bytes an ID3v2 tag at the start takes, 0 when there is none.
off_t id3v2Length (const unsigned char* head)
{
    if (head[0] != 'I' || head[1] != 'D' || head[2] != '3')
        return 0;
    const auto footer = (head[5] & 0x10) != 0 ? 10 : 0;
    return 10 + footer + ((off_t) (head[6] & 0x7f) << 21 | (head[7] & 0x7f) << 14 | (head[8] & 0x7f) << 7 | (head[9] & 0x7f));
}

bool headerAt (TrackedFile& file, off_t offset, unsigned char* header)
{
    return file.seek (offset, SEEK_SET) == offset && file.read (header, 4) == 4;
}

TrackedFile& fileOf (void* userData)
{
    return *static_cast<TrackedFile*> (userData);
}
} // namespace

bool startsAsMpegAudio (const juce::File& source)
{
    TrackedFile file (source);
    unsigned char head[10] {};
    if (file.read (head, sizeof (head)) != (ssize_t) sizeof (head))
        return false;

    const auto first = id3v2Length (head);
    unsigned char header[4] {};
    if (! headerAt (file, first, header))
        return false;
    const auto length = frameLength (header);
    if (length == 0)
        return false;
    // A stream cut within its first two frames ends before the next header.
    const auto second = first + length;
    return second + 4 > file.length() || (headerAt (file, second, header) && frameLength (header) > 0);
}

void MpegDecoder::HandleDeleter::operator() (mpg123_handle_struct* mpg123) const
{
    mpg123_close (mpg123);
    mpg123_delete (mpg123);
}

MpegDecoder::MpegDecoder (const juce::File& source) : file (source)
{
    int error = MPG123_OK;
    handle.reset (mpg123_new (nullptr, &error));
    if (handle == nullptr)
        throw ToolError (ExitCode::failed, std::string ("cannot start the MPEG decoder: ") + mpg123_plain_strerror (error));

    auto* mpg123 = handle.get();
    mpg123_param (mpg123, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS | MPG123_NO_RESYNC | MPG123_NO_FRANKENSTEIN, 0.0);
    mpg123_param (mpg123, MPG123_REMOVE_FLAGS, MPG123_AUTO_RESAMPLE, 0.0);
    mpg123_format_none (mpg123);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates (&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format (mpg123, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);

    mpg123_replace_reader_handle (
        mpg123,
        [] (void* io, void* into, size_t bytes) -> ssize_t { return fileOf (io).read (into, bytes); },
        [] (void* io, off_t offset, int whence) -> off_t { return fileOf (io).seek (offset, whence); },
        nullptr);

    long frameRate = 0;
    int encoding = 0;
    if (mpg123_open_handle (mpg123, &file) != MPG123_OK
        || mpg123_getformat (mpg123, &frameRate, &channelCount, &encoding) != MPG123_OK)
        badInput (source, "no audio in it");
    rate = (double) frameRate;
    // An estimate from the file's size where no frame count is given: for progress only.
    claimed = juce::jmax ((off_t) 0, mpg123_length (mpg123));
}

int MpegDecoder::read (float* interleaved, int count)
{
    size_t bytes = 0;
    // A frame can give no samples (the encoder's delay is skipped), so read on until one does.
    while (! stopped && bytes == 0)
    {
        const auto status = mpg123_read (handle.get(), interleaved, (size_t) (count * channelCount) * sizeof (float), &bytes);
        stopped = status != MPG123_OK;
        failed = stopped && status != MPG123_DONE;
        // The decoder ends a stream whose last frame is cut off as done, with the reader's error.
        endedInsideFrame = status == MPG123_DONE && mpg123_errcode (handle.get()) != MPG123_OK;
    }
    // What came with an error is not trusted.
    return failed ? 0 : (int) (bytes / sizeof (float) / (size_t) channelCount);
}

AudioDecoder::Ending MpegDecoder::howItEnded (juce::int64) const
{
    if (! failed && ! endedInsideFrame)
        return Ending::whole;
    return file.atEnd() ? Ending::cutShort : Ending::damaged;
}
