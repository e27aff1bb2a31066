#include "files/SndfileDecoder.h"

#include "files/BadInput.h"

namespace
{
// libsndfile reads only the audio a WAV, RF64 or AIFF file holds when its header claims
// more (a crashed recorder's), and says so only in its log, in lines such as
// " SSND : 768008 (should be 460786)". Other fields' lines (a wrong byte rate, a short
// broadcast chunk) say nothing of the audio's length, and a size of 0xFFFFFFFF, which
// a program streaming its output writes (ffmpeg to a pipe), means "up to the end".
bool logSaysHeaderClaimedMore (SNDFILE* handle)
{
    constexpr unsigned long long sizeUnknown = 0xFFFFFFFF;
    static const juce::StringArray sizeFields { "riff", "riff size", "rf64", "form", "data", "ssnd" };
    char log[8192] {};
    sf_command (handle, SFC_GET_LOG_INFO, log, sizeof (log) - 1);
    for (const auto& line : juce::StringArray::fromLines (log))
    {
        const auto field = line.upToFirstOccurrenceOf (":", false, false).trim().toLowerCase();
        const auto claimed = line.fromFirstOccurrenceOf (":", false, false).upToFirstOccurrenceOf ("(", false, false).trim();
        const auto present = line.fromFirstOccurrenceOf ("(should be", false, false).upToFirstOccurrenceOf (")", false, false).trim();
        const auto claimedSize = std::strtoull (claimed.toRawUTF8(), nullptr, 0);
        if (sizeFields.contains (field) && juce::CharacterFunctions::isDigit (present[0]) && claimedSize != sizeUnknown
            && claimedSize > std::strtoull (present.toRawUTF8(), nullptr, 0))
            return true;
    }
    return false;
}

TrackedFile& fileOf (void* userData)
{
    return *static_cast<TrackedFile*> (userData);
}

SF_VIRTUAL_IO fileAccess()
{
    SF_VIRTUAL_IO access {};
    access.get_filelen = [] (void* file) -> sf_count_t { return fileOf (file).length(); };
    access.seek = [] (sf_count_t offset, int whence, void* file) -> sf_count_t { return fileOf (file).seek (offset, whence); };
    access.read = [] (void* into, sf_count_t bytes, void* file) -> sf_count_t
    {
        const auto got = fileOf (file).read (into, (size_t) bytes);
        return got < 0 ? 0 : got;
    };
    access.write = [] (const void*, sf_count_t, void*) -> sf_count_t { return 0; };
    access.tell = [] (void* file) -> sf_count_t { return fileOf (file).position(); };
    return access;
}
} // namespace

SndfileDecoder::SndfileDecoder (const juce::File& source) : file (source)
{
    auto access = fileAccess();
    handle.reset (sf_open_virtual (&access, SFM_READ, &info, &file));
    if (handle == nullptr)
        badInput (source, "not a supported audio file (WAV, RF64, AIFF, FLAC, Ogg Vorbis, Opus, MP3)");
    claimedMore = logSaysHeaderClaimedMore (handle.get());
}

int SndfileDecoder::read (float* interleaved, int count)
{
    if (failed)
        return 0;
    const auto got = sf_readf_float (handle.get(), interleaved, count);
    failed = got < 0 || sf_error (handle.get()) != SF_ERR_NO_ERROR;
    return got < 0 ? 0 : (int) got;
}

AudioDecoder::Ending SndfileDecoder::howItEnded (juce::int64 framesDecoded) const
{
    if (! failed && ! claimedMore && lengthKnown() && framesDecoded >= info.frames)
        return Ending::whole;
    // An Ogg stream whose last page gave its length has its end: what is missing was lost
    // on the way there, where its decoder skipped over damage to the end of the file.
    const auto oggWithItsEnd = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG && lengthKnown();
    return file.atEnd() && ! oggWithItsEnd ? Ending::cutShort : Ending::damaged;
}
