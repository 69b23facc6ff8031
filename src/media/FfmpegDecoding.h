#pragma once

// The FFmpeg glue that the FFmpeg audio format and the AAC/MP4 reader share: libavformat reads
// a juce::InputStream through custom I/O callbacks, one audio stream is decoded with
// libavcodec's send/receive calls and converted by libswresample to 16-bit interleaved frames
// at the reader's own channel count (1 or 2), whatever the file delivers.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

extern "C"
{
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct AVStream;
struct SwrContext;
}

namespace media
{

/** libavformat's view of a juce::InputStream: an AVIO context whose read and seek callbacks
    work on the stream (not owned, which must outlive this). With seekable false the library
    is told that the stream cannot seek and every seek is refused, but it is still given the
    stream's total length: without it a file whose length comes from its size and bit rate
    (WAV, MP3 without a frame count) would have none. One thread at a time. Not copyable. */
class InputStreamDataReader
{
public:
    static constexpr int bufferSize = 262144;

    InputStreamDataReader (juce::InputStream& stream, bool seekable);
    ~InputStreamDataReader();

    /** Null when the buffer or the context could not be allocated. */
    AVIOContext* getContext() const noexcept { return context; }

    /** The callbacks, exposed for the tests of their contract: read gives the byte count or
        AVERROR_EOF at the end; seek answers the total length for AVSEEK_SIZE, 0 when the stream
        took the position and -1 otherwise. */
    static int read (void* stream, std::uint8_t* buffer, int size);
    static std::int64_t seek (void* stream, std::int64_t offset, int whence);
    /** The seek callback of a stream that cannot seek: the total length for AVSEEK_SIZE (-1
        when unknown), -1 for anything else. */
    static std::int64_t sizeOnly (void* stream, std::int64_t offset, int whence);

private:
    AVIOContext* context = nullptr;

    JUCE_DECLARE_NON_COPYABLE (InputStreamDataReader)
};

/** Writes the frames of 16-bit interleaved `source` (channels per frame) into float
    destinations from destOffset on, as the readers of this layer deliver them: positive
    values / 32767, negative / 32768. Destination channels beyond the source's are left alone;
    a single destination of a two-channel source gets their mean; null destinations are
    skipped. */
void deinterleave16 (int* const* destinations, int destinationCount, int destOffset, const std::int16_t* source,
                     int channels, int frames);

/** Zeroes count floats of every non-null destination from offset. */
void clearDestinations (int* const* destinations, int destinationCount, int offset, int count);

/** One audio stream of an input, demuxed and decoded. Positions are sample frames at the
    opened sample rate, 0 being the first sample the decoder delivers for the stream.

    Any thread, one at a time. Owns every library object it made. Not copyable. */
class FfmpegAudioStream
{
public:
    FfmpegAudioStream() = default;
    ~FfmpegAudioStream();

    /** Opens the container over the stream (not owned; it must outlive this object) and reads
        its stream information. False when FFmpeg cannot open it or finds no stream at all. */
    bool openInput (juce::InputStream& stream, bool seekable);

    AVFormatContext* getFormat() const noexcept { return format; }
    int getAudioStreamIndex() const noexcept { return audioIndex; }
    int getVideoStreamIndex() const noexcept { return videoIndex; }
    AVStream* getAudioStream() const noexcept;
    AVStream* getVideoStream() const noexcept;

    /** Sets up the decoder of the first audio stream, converting to its channel count or to
        two channels when it has more, and decodes its first frame to learn where the stream
        starts. False when there is no audio stream, no decoder for it, the decoder does not
        open or it reports no sample rate or no channels. */
    bool openDecoder();

    int getSampleRate() const noexcept { return sampleRate; }
    int getSourceChannels() const noexcept { return sourceChannels; }
    int getOutputChannels() const noexcept { return outputChannels; }
    AVCodecContext* getCodecContext() const noexcept { return codec; }

    /** Flushes the decoder and moves the demuxer to a packet at or before target - backOff
        (so that the decoder has a frame to warm up on before the target). False when the
        demuxer refused every way of seeking; the stream then stands where it stood. */
    bool seek (std::int64_t target, std::int64_t backOff);

    /** Decodes frames of the stream from position target into output (outputChannels per
        frame), decoding and dropping whatever lies before the target. Returns the frames
        written: fewer than asked when the stream ended (ended is then set); frames after a
        damaged part that could not be decoded are skipped. A gap in the stream's time stamps
        is filled with zeros. */
    int decode (std::int16_t* output, int frames, std::int64_t target, bool& ended);

    /** The position right after the last frame decode delivered, or -1 when unknown. */
    std::int64_t getNextPosition() const noexcept { return nextDelivered; }

private:
    bool receiveNextFrame();
    bool convertFrame (AVFrame& frame);
    bool prepareConverter (const AVFrame& frame);
    void forgetPending() noexcept;

    std::unique_ptr<InputStreamDataReader> io;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwrContext* converter = nullptr;
    int converterFormat = -1, converterRate = 0;
    std::uint64_t converterLayoutKey = 0;

    int audioIndex = -1, videoIndex = -1;
    int sampleRate = 0, sourceChannels = 0, outputChannels = 0;

    // Decoded frames not yet delivered, and the position of the first of them.
    std::vector<std::int16_t> pending;
    int pendingFrames = 0, pendingOffset = 0;
    std::int64_t pendingStart = 0;

    // Where the next decoded frame lies when it carries no time stamp; -1 after a seek until
    // a frame with a time stamp says where the demuxer landed.
    std::int64_t decodePosition = 0;
    std::int64_t originPts = 0;
    bool originKnown = false;
    int failuresInARow = 0;
    std::int64_t nextDelivered = 0;
    bool demuxerEnded = false, decoderDrained = false;

    JUCE_DECLARE_NON_COPYABLE (FfmpegAudioStream)
};

} // namespace media
