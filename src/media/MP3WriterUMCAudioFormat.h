#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace media
{

/** Writes MP3 files (LAME underneath): constant bit rate at the chosen quality, mono or
    stereo. Writing only: reading MP3 is the mpg123 format's. Any thread; each writer one
    thread at a time. */
class MP3WriterUMCAudioFormat : public juce::AudioFormat
{
public:
    static constexpr const char* formatName = "UMC MP3 Writer";

    MP3WriterUMCAudioFormat();
    ~MP3WriterUMCAudioFormat() override;

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override { return { 16 }; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    /** One entry, "128 kbps". */
    juce::StringArray getQualityOptions() override { return { "128 kbps" }; }

    juce::AudioFormatReader* createReaderFor (juce::InputStream*, bool) override { return nullptr; }

    /** A writer at the bit rate the chosen quality text starts with (kbit/s; the first option
        for an index out of range). Null for more than two channels, a sample rate the encoder
        does not take, or no stream. On success the writer owns the stream. */
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream* stream, double sampleRate, unsigned int numberOfChannels,
                                              int bitsPerSample, const juce::StringPairArray& metadataValues,
                                              int qualityOptionIndex) override;
};

/** An MP3 encoder writing into its stream: samples come as floats (-1 to 1), frames go out as
    they are encoded; closing flushes the last frames and, when the stream can go back,
    rewrites the first frame with the stream's length and encoder delay (the Info frame).
    One thread at a time. Not copyable. */
class UMCWriter : public juce::AudioFormatWriter
{
public:
    UMCWriter (juce::OutputStream* stream, double sampleRate, unsigned int numberOfChannels, int bitRate);
    ~UMCWriter() override;

    bool isValid() const noexcept { return encoder != nullptr; }

    /** Gives the stream back to the caller (the writer then writes nothing more). */
    void detachStream() noexcept { output = nullptr; }

    /** False when the encoder or the stream fails. */
    bool write (const int** samplesToWrite, int numSamples) override;

    bool flush() override;

    std::int64_t getSamplesWritten() const noexcept { return samplesWritten; }

private:
    bool finish();

    void* encoder = nullptr;
    juce::HeapBlock<unsigned char> encoded;
    int encodedCapacity = 0;
    std::int64_t startPosition = 0;
    std::int64_t samplesWritten = 0;
    bool finished = false, failed = false;

    JUCE_DECLARE_NON_COPYABLE (UMCWriter)
};

} // namespace media
