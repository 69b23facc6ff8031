#include "tracks/MP3AudioFormatMPG123.h"

#include <mpg123.h>

#include <memory>

namespace tracks
{

namespace
{
mpg123_ssize_t readStream (void* handle, void* buffer, size_t bytes)
{
    auto* stream = static_cast<juce::InputStream*> (handle);
    const auto wanted = (int) juce::jmin (bytes, (size_t) (1 << 30));
    return stream->read (buffer, wanted);
}

off_t seekStream (void* handle, off_t offset, int whence)
{
    auto* stream = static_cast<juce::InputStream*> (handle);
    std::int64_t target = offset;

    if (whence == SEEK_CUR)
        target += stream->getPosition();
    else if (whence == SEEK_END)
        target += stream->getTotalLength();

    if (target < 0 || ! stream->setPosition (target))
        return -1;

    return (off_t) stream->getPosition();
}

/** Closes the stream the handle has open; the handle stays for the next one. */
struct StreamCloser
{
    void operator() (mpg123_handle* handle) const { mpg123_close (handle); }
};

/** This thread's handle, kept from one reader to the next: a new handle sets up its decoder
    first, which costs more than the whole scan of a short file. Null when mpg123 gives none. */
mpg123_handle* threadHandle()
{
    struct Kept
    {
        ~Kept()
        {
            if (handle != nullptr)
                mpg123_delete (handle);
        }

        mpg123_handle* handle = nullptr;
    };

    thread_local Kept kept;

    if (kept.handle == nullptr)
    {
        int error = MPG123_OK;
        auto* handle = mpg123_new (nullptr, &error);

        if (handle != nullptr && (! MP3AudioFormatMPG123::succeeded (error)
                                  || ! MP3AudioFormatMPG123::succeeded (mpg123_param (handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0))))
        {
            mpg123_delete (handle);
            handle = nullptr;
        }

        kept.handle = handle;
    }

    return kept.handle;
}

const char* modeText (int mode)
{
    switch (mode)
    {
        case MPG123_M_STEREO: return "Stereo";
        case MPG123_M_JOINT: return "Joint Stereo";
        case MPG123_M_DUAL: return "Dual Channel";
        default: return "Single Channel";
    }
}

const char* versionText (int version)
{
    switch (version)
    {
        case MPG123_1_0: return "1.0";
        case MPG123_2_0: return "2.0";
        default: return "2.5";
    }
}

/** What mpg123 tells of a stream; it decodes nothing. */
class Mpg123MP3InfoReader : public juce::AudioFormatReader
{
public:
    Mpg123MP3InfoReader (juce::InputStream* stream, double rate, std::int64_t length, int channels,
                         const juce::StringPairArray& values)
        : juce::AudioFormatReader (stream, "MP3 file")
    {
        sampleRate = rate;
        lengthInSamples = length;
        numChannels = (unsigned int) juce::jmax (1, channels);
        bitsPerSample = 16;
        metadataValues = values;
    }

    bool readSamples (int* const*, int, int, juce::int64, int) override { return false; }
};

bool libraryReady()
{
    static const bool ready = MP3AudioFormatMPG123::succeeded (mpg123_init());
    return ready;
}
} // namespace

MP3AudioFormatMPG123::MP3AudioFormatMPG123 (bool informationOnlyMode)
    : juce::AudioFormat ("MP3 file", ".mp3"), informationOnly (informationOnlyMode)
{
}

MP3AudioFormatMPG123::~MP3AudioFormatMPG123() = default;

juce::Array<int> MP3AudioFormatMPG123::getPossibleSampleRates()
{
    return { 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000 };
}

juce::Array<int> MP3AudioFormatMPG123::getPossibleBitDepths()
{
    return { 16 };
}

juce::AudioFormatReader* MP3AudioFormatMPG123::createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails)
{
    std::unique_ptr<juce::InputStream> owned (stream);

    const auto refuse = [&]() -> juce::AudioFormatReader*
    {
        if (! deleteStreamIfOpeningFails)
            owned.release();

        return nullptr;
    };

    if (stream == nullptr || ! informationOnly || ! libraryReady())
        return refuse();

    std::unique_ptr<mpg123_handle, StreamCloser> handle (threadHandle());

    if (handle == nullptr)
        return refuse();

    if (! succeeded (mpg123_replace_reader_handle (handle.get(), readStream, seekStream, nullptr))
        || ! succeeded (mpg123_open_handle (handle.get(), stream))
        || ! succeeded (mpg123_scan (handle.get())))
        return refuse();

    long rate = 0;
    int channels = 0;
    int encoding = 0;

    if (! succeeded (mpg123_getformat (handle.get(), &rate, &channels, &encoding)) || rate <= 0)
        return refuse();

    mpg123_frameinfo2 frame {};

    if (! succeeded (mpg123_info2 (handle.get(), &frame)))
        return refuse();

    const auto length = mpg123_length (handle.get());

    juce::StringPairArray values;
    values.set ("mode", modeText (frame.mode));
    values.set ("version", versionText (frame.version));
    values.set ("is_cbr", frame.vbr == MPG123_CBR ? "true" : "false");
    values.set ("bitrate", juce::String (frame.bitrate));

    handle.reset();
    return new Mpg123MP3InfoReader (owned.release(), (double) rate, juce::jmax ((std::int64_t) 0, (std::int64_t) length),
                                    channels, values);
}

} // namespace tracks
