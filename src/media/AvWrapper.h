#pragma once

#include <juce_events/juce_events.h>

#include <mutex>

extern "C"
{
struct AVCodec;
struct AVCodecContext;
struct AVDictionary;
struct AVFormatContext;
struct AVInputFormat;
struct AVIOContext;
struct AVPacket;
}

namespace ffmpegutils
{

/** The one process-wide gate to the FFmpeg calls that must not run at the same time.

    Two recursive locks: `openLock` (a static of the class) serialises opening and closing of
    inputs and codecs, `wrapperLock` (owned by the instance) serialises packet reading, seeking,
    flushing, codec look-up and packet writing across every user of the library. Whenever both are taken,
    `openLock` comes first. Decoding and sample conversion run without either lock.

    Any thread. Created on first use and deleted at shutdown; the transcoding side shares the
    locks. Not copyable. */
class AvWrapper : public juce::DeletedAtShutdown
{
public:
    /** Never null: made on first use under a creation lock. */
    static AvWrapper& getInstance();

    ~AvWrapper() override;

    static std::recursive_mutex& getOpenLock() noexcept;
    std::recursive_mutex& getWrapperLock() noexcept { return wrapperLock; }

    // openLock, then wrapperLock
    int avformat_open_input (AVFormatContext** context, const char* url, const AVInputFormat* format, AVDictionary** options);
    int avformat_find_stream_info (AVFormatContext* context, AVDictionary** options);
    int avcodec_open2 (AVCodecContext* context, const AVCodec* codec, AVDictionary** options);
    void avformat_close_input (AVFormatContext** context);
    int avio_open (AVIOContext** context, const char* url, int flags);
    int avio_closep (AVIOContext** context);
    int avformat_write_header (AVFormatContext* context, AVDictionary** options);
    int av_write_trailer (AVFormatContext* context);

    // wrapperLock
    int av_read_frame (AVFormatContext* context, AVPacket* packet);
    int av_seek_frame (AVFormatContext* context, int streamIndex, std::int64_t timestamp, int flags);
    void avcodec_flush_buffers (AVCodecContext* context);
    const AVCodec* avcodec_find_decoder (int codecId);
    const AVCodec* avcodec_find_encoder (int codecId);
    int av_interleaved_write_frame (AVFormatContext* context, AVPacket* packet);

private:
    AvWrapper() = default;

    std::recursive_mutex wrapperLock;

    JUCE_DECLARE_NON_COPYABLE (AvWrapper)
};

} // namespace ffmpegutils
