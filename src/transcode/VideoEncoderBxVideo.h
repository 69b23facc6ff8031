#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

extern "C"
{
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;
}

namespace transcode
{

/** Writes a video file from ARGB pictures through FFmpeg: the container is guessed from the
    file name and its default video codec encodes the pictures at the times they are given.

    One thread (a job's); FFmpeg calls that the decoders share take AvWrapper's locks one call
    at a time. Owns every library object it made. Not copyable. */
class VideoEncoderBxVideo
{
public:
    VideoEncoderBxVideo();
    virtual ~VideoEncoderBxVideo();

    /** Opens the file and writes the container header. The encoder gets "quality" = "realtime"
        and the extra private codec options ("cpu-used", "row-mt", "threads", "b", say). False
        with a message on the error output and the trace when any step fails; nothing is left
        open then, and a file begun is removed. */
    virtual bool open (const juce::String& path, int width, int height, const juce::StringPairArray& codecOptions = {});

    /** Drains the encoder, writes the trailer and closes the file. False when it was not open
        or any of those writes failed (a full disk, say). */
    virtual bool close();

    /** Encodes ARGB pixels (BGRA bytes, width × height, lines of width × 4 bytes) shown from
        timeMs on. False with "error encoding frame" when the encoder or a write failed. */
    virtual bool encodeFrame (const std::uint8_t* pixels, int width, int height, std::int64_t timeMs, int frameIndex);

    /** A new video stream of the context for the codec (0: the container's default), with
        the encoder's codec settings made for it: the codec's defaults, width × height raised
        to even, time base 1/1000, YUV 4:2:0; MPEG-1
        and MPEG-2 at 2890000 bit/s with a key frame every 12 (MPEG-2 with two B-frames, MPEG-1
        with rate-distortion macroblock decisions); H.264 with fixed tunings; the global-header
        flag when the container wants one. Null, with "Could not alloc stream", on failure. */
    AVStream* newStream (AVFormatContext* context, int codecId, int width, int height);

    /** A frame of the pixel format and size with a zeroed picture buffer attached; null when
        either cannot be allocated. The caller frees it (av_frame_free). */
    static AVFrame* allocPicture (int pixelFormat, int width, int height);

    AVFormatContext* getFormatContext() const noexcept { return format; }
    AVCodecContext* getCodecContext() const noexcept { return codec; }
    int getLastFrameIndex() const noexcept { return lastFrameIndex; }

private:
    bool openCodec (const juce::StringPairArray& codecOptions);
    bool sendAndWrite (AVFrame* picture);
    void release();
    static void report (const juce::String& message);

    AVFormatContext* format = nullptr;
    AVStream* stream = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* picture = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    juce::String path;
    bool fileOpen = false;
    int lastFrameIndex = -1;

    JUCE_DECLARE_NON_COPYABLE (VideoEncoderBxVideo)
};

} // namespace transcode
