#pragma once

#include "media/FfmpegDecoding.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace media
{

/** AAC (and PCM) audio in MP4 and ADTS containers, with sample-accurate seeking: FFmpeg's mov
    and ADTS demuxers and its AAC decoder underneath. The format list tries it after the FFmpeg
    format, so it opens these files when that one does not. Reading only. Any thread; each
    reader one thread at a time. */
class SeekableUMCAudioFormat : public juce::AudioFormat
{
public:
    static constexpr const char* formatName = "Seekable UMC file";

    SeekableUMCAudioFormat();
    ~SeekableUMCAudioFormat() override;

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override { return { 16 }; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    /** A reader (owning the stream) when the stream is an MP4 or ADTS container with an AAC or
        PCM track that decodes; otherwise null, the stream deleted only when asked. */
    juce::AudioFormatReader* createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails) override;

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override
    {
        return nullptr;
    }
};

/** Decodes the first audio track of an MP4 or ADTS stream to floats (bits per sample 16,
    floating point true), mono or stereo. Decoded samples a read did not need stay for the
    next read that starts at `expectedPosition`; any other start flushes the decoder, seeks the
    demuxer back to a packet before it and decodes and drops samples up to the exact one.

    One thread at a time; never the audio thread. Owns its stream. Not copyable. */
class SeekableUMCReader : public juce::AudioFormatReader
{
public:
    explicit SeekableUMCReader (juce::InputStream* stream);
    ~SeekableUMCReader() override;

    /** Zeros before sample 0, after the length and after the end of the stream. False when the
        demuxer refuses to seek to the start. */
    bool readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

    /** How many reads had to seek; for the tests of sequential reading. */
    int getSeekCount() const noexcept { return seekCount; }

private:
    bool open();

    FfmpegAudioStream decoder;
    std::vector<std::int16_t> output;
    std::int64_t expectedPosition = 0;
    int trackIndex = -1;
    int seekCount = 0;

    JUCE_DECLARE_NON_COPYABLE (SeekableUMCReader)
};

} // namespace media
