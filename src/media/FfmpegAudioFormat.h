#pragma once

#include "media/FfmpegDecoding.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace ffmpegutils
{

/** Sound through FFmpeg: the sound of video files and the audio files the other formats do
    not take (WMA, AAC, M4A among them). A video whose sound cannot be decoded, or that has
    none, gives a silent 44100 Hz stereo reader as long as the video, so that it can still be
    loaded on a deck. Reading only. Any thread; each reader one thread at a time. */
class FfmpegAudioFormat : public juce::AudioFormat
{
public:
    static constexpr const char* formatName = "FFMPEG Audio format";

    FfmpegAudioFormat();
    ~FfmpegAudioFormat() override;

    juce::Array<int> getPossibleSampleRates() override { return { 22050, 32000, 44100, 48000 }; }
    juce::Array<int> getPossibleBitDepths() override { return { 16, 24, 32 }; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    /** A reader over the stream (owned by the reader) when FFmpeg opens it and finds audio or
        video in it; otherwise null, the stream deleted only when asked. FFmpeg may seek in it. */
    juce::AudioFormatReader* createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails) override;

    /** The same for a stream that cannot go back (a download): FFmpeg is told not to seek. */
    juce::AudioFormatReader* createReaderForRemoteStream (juce::InputStream* stream, bool deleteStreamIfOpeningFails);

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override
    {
        return nullptr;
    }

private:
    juce::AudioFormatReader* open (juce::InputStream* stream, bool deleteStreamIfOpeningFails, bool remote);
};

/** Decodes the first audio stream of a file and delivers it as floats (bits per sample 16,
    floating point true), mono or stereo; sources of more channels are mixed down to two.
    Reads that start where the previous one ended continue without seeking; any other start
    seeks a little before it and decodes up to the exact sample.

    One thread at a time; opened and read on the reader pool and analysis threads, never the
    audio thread. Owns its stream and every library object. Not copyable. */
class FfmpegAudioFormatReader : public juce::AudioFormatReader
{
public:
    FfmpegAudioFormatReader (juce::InputStream* stream, bool remote);
    ~FfmpegAudioFormatReader() override;

    bool isValid() const noexcept { return valid; }
    bool isSilentVideo() const noexcept { return silentVideo; }

    /** How many reads had to seek; for the tests of sequential reading. */
    int getSeekCount() const noexcept { return seekCount; }

    /** Zeros before sample 0, after the length and after the end of the stream. False only
        when the stream ended early and its bytes were not all read (a download cut short). */
    bool readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

private:
    bool analyseStreams();
    std::int64_t scanVideoDuration();

    media::FfmpegAudioStream decoder;
    std::vector<std::int16_t> scratch;
    bool valid = false;
    bool silentVideo = false;
    std::int64_t currentPosition = 0;
    int samplesPerPacket = 960;
    std::int64_t streamLengthAtOpen = 0;
    int seekCount = 0;

    JUCE_DECLARE_NON_COPYABLE (FfmpegAudioFormatReader)
};

} // namespace ffmpegutils
