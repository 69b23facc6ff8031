#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>

extern "C"
{
struct mpg123_handle_struct;
}

namespace velqa
{

/** MP3 decoding through mpg123, the decoder the decks and the analysis read MP3 files with.
    Reading only. Any thread; each reader one thread at a time. */
class MP3AudioFormatMPG123 : public juce::AudioFormat
{
public:
    static constexpr const char* formatName = "velqa MP3 file (mpg123)";

    MP3AudioFormatMPG123();
    ~MP3AudioFormatMPG123() override;

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override { return { 16 }; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    /** A reader (owning the stream) when mpg123 finds MP3 frames with a sample rate in it;
        otherwise null, the stream deleted only when asked. Scans the whole stream once so
        that the length and every seek are exact. */
    juce::AudioFormatReader* createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails) override;

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override
    {
        return nullptr;
    }
};

/** Decodes an MP3 stream with mpg123 to floats (bits per sample 16, floating point true).
    Gapless decoding is off on purpose: the encoder's delay and padding stay in the track, so
    that positions saved against this decoder (cue points, beat grids) keep their place.

    The sample rate and channel count found at opening never change: frames of another channel
    count later in the stream are converted by mpg123 to the opening's. Reads that start where
    the previous one ended continue without seeking. Decoding errors and the end of the stream
    give silence; readSamples always reports success.

    One thread at a time; never the audio thread. Owns its stream and its mpg123 handle. Not
    copyable. */
class Mpg123MP3Reader : public juce::AudioFormatReader
{
public:
    explicit Mpg123MP3Reader (juce::InputStream* stream);
    ~Mpg123MP3Reader() override;

    bool readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

    /** How many reads had to seek; for the tests of sequential reading. */
    int getSeekCount() const noexcept { return seekCount; }

private:
    bool ensureDecodeBuffer (int frames);

    mpg123_handle_struct* handle = nullptr;
    std::int16_t* decodeBuffer = nullptr;
    int decodeCapacity = 0; // samples (frames x channels)
    bool continues = false;
    std::int64_t nextSample = 0;
    int seekCount = 0;

    JUCE_DECLARE_NON_COPYABLE (Mpg123MP3Reader)
};

} // namespace velqa
