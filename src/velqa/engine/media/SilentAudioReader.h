#pragma once

#include "core/FrameGranularity.h"
#include "velqa/engine/media/MemoryReadable.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace velqa
{

/** Silence in the format and length of real audio: a segment of a track that plays silent, the
    sound of a still picture. Copies rate, bits, channels, floating-point flag and frame
    granularity from a reader given at construction, which it does not keep.

    Every read succeeds with zeros: a read that reported failure inside the segment would be
    retried for ever by the asynchronous reader. Any thread. */
class SilentAudioReader : public juce::AudioFormatReader, public MemoryReadable, public core::FrameGranularity
{
public:
    /** An empty name gives "SilentAudioReader". */
    SilentAudioReader (const juce::AudioFormatReader& format, std::int64_t offset, std::int64_t length,
                       const juce::String& name);

    bool readSamples (int* const* destinations, int numDestinations, int destinationOffset,
                      juce::int64 start, int count) override;
    void readMaxLevels (juce::int64 start, juce::int64 count, juce::Range<float>* results, int numChannels) override;

    bool readFromMemory (int* const* destinations, int numDestinations, int destinationOffset,
                         std::int64_t start, int count) noexcept ZINDO_REALTIME override;
    bool isStillLoading() const noexcept override { return false; }

    int getFrameGranularity() const noexcept override { return frameGranularity; }

    /** The segment start it stands for, in samples of the reader it was made from. */
    std::int64_t getOffset() const noexcept { return offset; }
    std::int64_t getSourceLength() const noexcept { return sourceLength; }

private:
    std::int64_t offset;
    std::int64_t sourceLength;
    int frameGranularity = 0;
};

/** JUCE's subsection reader over (start, length) of a source reader that this object deletes
    with itself. */
class DecoratedAudioSubsectionReader : public juce::AudioSubsectionReader
{
public:
    DecoratedAudioSubsectionReader (juce::AudioFormatReader* source, std::int64_t start, std::int64_t length);
    ~DecoratedAudioSubsectionReader() override;

private:
    std::unique_ptr<juce::AudioFormatReader> ownedSource;
};

/** Lets picture files load as tracks: any ".jpg", ".jpeg", ".png" or ".bmp" opens, without being
    read, as 30 ms of stereo silence at 44100 Hz named "Image Audio format". No writer. */
class ImageAudioFormat : public juce::AudioFormat
{
public:
    static constexpr const char* formatName = "Image Audio format";
    static constexpr int imageLength = 1323;

    ImageAudioFormat();

    juce::Array<int> getPossibleSampleRates() override { return { 22050, 32000, 44100, 48000 }; }
    juce::Array<int> getPossibleBitDepths() override { return { 16, 24, 32 }; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    /** Never fails; the stream is released unread. */
    juce::AudioFormatReader* createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails) override;
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override
    {
        return nullptr;
    }
};

} // namespace velqa
