#include "velqa/engine/media/MP3AudioFormatMPG123.h"

#include "media/FfmpegDecoding.h"
#include "vsp/Vsp.h"

#include <mpg123.h>

#include <cstring>
#include <memory>

namespace velqa
{

namespace
{
// The reader itself is mpg123's handle for the callbacks, so no table of descriptors is
// shared between threads.
mpg123_ssize_t readStream (void* handle, void* buffer, size_t bytes)
{
    auto* stream = static_cast<juce::InputStream*> (handle);
    const auto wanted = (int) juce::jmin (bytes, (size_t) (1 << 30));
    const auto got = stream->read (buffer, wanted);
    return got >= 0 ? got : -1;
}

off_t seekStream (void* handle, off_t offset, int whence)
{
    auto* stream = static_cast<juce::InputStream*> (handle);
    std::int64_t target = offset;

    if (whence == SEEK_CUR)
        target += stream->getPosition();
    else if (whence == SEEK_END)
        target += stream->getTotalLength();
    else if (whence != SEEK_SET)
        return -1;

    if (target < 0 || ! stream->setPosition (target))
        return -1;

    return (off_t) stream->getPosition();
}

bool libraryReady()
{
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}

bool endsDecoding (int code) noexcept
{
    return code == MPG123_OUT_OF_SYNC || code == MPG123_RESYNC_FAIL || code == MPG123_DONE || code == MPG123_ERR;
}
} // namespace

MP3AudioFormatMPG123::MP3AudioFormatMPG123() : juce::AudioFormat (formatName, ".mp3") {}

MP3AudioFormatMPG123::~MP3AudioFormatMPG123() = default;

juce::Array<int> MP3AudioFormatMPG123::getPossibleSampleRates()
{
    return { 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000 };
}

juce::AudioFormatReader* MP3AudioFormatMPG123::createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails)
{
    if (stream == nullptr)
        return nullptr;

    auto reader = std::make_unique<Mpg123MP3Reader> (stream);

    if (reader->sampleRate > 0)
        return reader.release();

    if (! deleteStreamIfOpeningFails)
        reader->input = nullptr;

    return nullptr;
}

//==============================================================================
Mpg123MP3Reader::Mpg123MP3Reader (juce::InputStream* stream)
    : juce::AudioFormatReader (stream, MP3AudioFormatMPG123::formatName)
{
    sampleRate = 0;
    bitsPerSample = 16;
    usesFloatingPointData = true;
    numChannels = 0;
    lengthInSamples = 0;

    if (stream == nullptr || ! libraryReady())
        return;

    int error = MPG123_OK;
    handle = mpg123_new (nullptr, &error);

    if (handle == nullptr)
        return;

    mpg123_replace_reader_handle (handle, readStream, seekStream, nullptr);
    mpg123_param (handle, MPG123_VERBOSE, 0, 0.0);
    mpg123_param (handle, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
    mpg123_param (handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // A damaged stretch of a file is skipped to the next good frame however long it is; a
    // limit would end the track at the damage.
    mpg123_param (handle, MPG123_RESYNC_LIMIT, -1, 0.0);

    // 16-bit output at every rate, whatever the library would prefer.
    mpg123_format_none (handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates (&rates, &rateCount);

    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format (handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    if (mpg123_open_handle (handle, stream) != MPG123_OK)
        return;

    mpg123_scan (handle);

    long rate = 0;
    int channels = 0;
    int encoding = 0;

    if (mpg123_getformat (handle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels < 1 || channels > 2)
        return;

    // From here on the output keeps the opening's format: a later change of channel count is
    // converted by the library rather than handed to callers whose buffers fit the old one.
    mpg123_param (handle, MPG123_ADD_FLAGS, channels == 2 ? MPG123_FORCE_STEREO : MPG123_MONO_MIX, 0.0);
    mpg123_format_none (handle);
    mpg123_format (handle, rate, channels, MPG123_ENC_SIGNED_16);

    const auto length = mpg123_length (handle);

    if (length <= 0)
        return;

    lengthInSamples = length;
    numChannels = (unsigned int) channels;

    const auto seek = mpg123_seek (handle, 0, SEEK_SET);

    if (seek != 0)
        return;

    sampleRate = (double) rate;
}

Mpg123MP3Reader::~Mpg123MP3Reader()
{
    if (handle != nullptr)
    {
        mpg123_close (handle);
        mpg123_delete (handle);
    }

    if (decodeBuffer != nullptr)
        vsp::free (decodeBuffer);
}

bool Mpg123MP3Reader::ensureDecodeBuffer (int frames)
{
    const auto needed = frames * (int) numChannels;

    if (decodeCapacity >= needed)
        return true;

    if (decodeBuffer != nullptr)
        vsp::free (decodeBuffer);

    decodeBuffer = vsp::malloc_16s (needed, 32);
    decodeCapacity = decodeBuffer != nullptr ? needed : 0;
    return decodeBuffer != nullptr;
}

bool Mpg123MP3Reader::readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                                   juce::int64 startSampleInFile, int numSamples)
{
    if (numSamples <= 0)
        return true;

    // Destination channels the stream does not have are silence.
    for (int c = (int) numChannels; c < numDestChannels; ++c)
        media::clearDestinations (destSamples + c, 1, startOffsetInDestBuffer, numSamples);

    const auto destinations = juce::jmin (numDestChannels, (int) numChannels);
    auto offset = startOffsetInDestBuffer;
    auto start = startSampleInFile;
    auto remaining = numSamples;

    if (start < 0)
    {
        const auto before = (int) juce::jmin ((juce::int64) remaining, -start);
        media::clearDestinations (destSamples, destinations, offset, before);
        offset += before;
        remaining -= before;
        start = 0;
    }

    if (start + remaining > lengthInSamples)
    {
        const auto after = (int) juce::jmin ((juce::int64) remaining, start + remaining - lengthInSamples);
        media::clearDestinations (destSamples, destinations, offset + remaining - after, after);
        remaining -= after;
    }

    if (handle == nullptr || sampleRate <= 0)
    {
        media::clearDestinations (destSamples, destinations, offset, remaining);
        return true;
    }

    continues = continues && start == nextSample;

    while (remaining > 0)
    {
        if (! ensureDecodeBuffer (remaining))
        {
            media::clearDestinations (destSamples, destinations, offset, remaining);
            break;
        }

        if (! continues)
        {
            ++seekCount;

            if (mpg123_seek (handle, (off_t) start, SEEK_SET) != (off_t) start)
            {
                media::clearDestinations (destSamples, destinations, offset, remaining);
                continues = false;
                break;
            }
        }

        const auto bytesWanted = (size_t) remaining * numChannels * sizeof (std::int16_t);
        size_t bytesDone = 0;
        const auto code = mpg123_read (handle, reinterpret_cast<unsigned char*> (decodeBuffer), bytesWanted, &bytesDone);
        bytesDone = juce::jmin (bytesDone, bytesWanted);
        auto frames = (int) (bytesDone / (numChannels * sizeof (std::int16_t)));

        if (endsDecoding (code))
        {
            // Silence for the rest of this read instead of an error; the next read seeks.
            std::memset (decodeBuffer + (std::ptrdiff_t) frames * numChannels, 0,
                         (size_t) (remaining - frames) * numChannels * sizeof (std::int16_t));
            frames = remaining;
        }

        media::deinterleave16 (destSamples, destinations, offset, decodeBuffer, (int) numChannels, frames);

        if (code == MPG123_NEW_FORMAT)
        {
            // The format was fixed at opening; only the library's notice is taken here.
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat (handle, &rate, &channels, &encoding);
            continues = true;
        }
        else
        {
            // A full read leaves the decoder exactly at the next sample, so the next read
            // need not seek.
            continues = code == MPG123_OK;
        }

        offset += frames;
        start += frames;
        remaining -= frames;
        nextSample = start;

        if (frames == 0 && code != MPG123_NEW_FORMAT && code != MPG123_OK)
        {
            media::clearDestinations (destSamples, destinations, offset, remaining);
            continues = false;
            break;
        }

        if (frames == 0 && code == MPG123_OK)
        {
            // Nothing decoded yet nothing wrong: a stream that stops short of its scanned
            // length. Silence instead of a loop that never ends.
            media::clearDestinations (destSamples, destinations, offset, remaining);
            continues = false;
            break;
        }
    }

    return true;
}

} // namespace velqa
