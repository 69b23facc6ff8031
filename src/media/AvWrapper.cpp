#include "media/AvWrapper.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <atomic>

namespace ffmpegutils
{

namespace
{
std::atomic<AvWrapper*> instance { nullptr };

std::mutex& creationLock()
{
    static std::mutex lock;
    return lock;
}
} // namespace

AvWrapper& AvWrapper::getInstance()
{
    if (auto* existing = instance.load (std::memory_order_acquire))
        return *existing;

    const std::lock_guard<std::mutex> lock (creationLock());
    auto* made = instance.load (std::memory_order_acquire);

    if (made == nullptr)
    {
        // FFmpeg 5 registers its formats and codecs by itself; keep it quiet on the console,
        // since damaged files would otherwise print a line per broken frame.
        av_log_set_level (AV_LOG_QUIET);
        made = new AvWrapper();
        instance.store (made, std::memory_order_release);
    }

    return *made;
}

AvWrapper::~AvWrapper()
{
    const std::lock_guard<std::mutex> lock (creationLock());
    instance.store (nullptr, std::memory_order_release);
}

std::recursive_mutex& AvWrapper::getOpenLock() noexcept
{
    static std::recursive_mutex lock;
    return lock;
}

int AvWrapper::avformat_open_input (AVFormatContext** context, const char* url, const AVInputFormat* format, AVDictionary** options)
{
    const std::lock_guard<std::recursive_mutex> open (getOpenLock());
    const std::lock_guard<std::recursive_mutex> wrapper (wrapperLock);
    return ::avformat_open_input (context, url, format, options);
}

int AvWrapper::avformat_find_stream_info (AVFormatContext* context, AVDictionary** options)
{
    const std::lock_guard<std::recursive_mutex> open (getOpenLock());
    const std::lock_guard<std::recursive_mutex> wrapper (wrapperLock);
    return ::avformat_find_stream_info (context, options);
}

int AvWrapper::avcodec_open2 (AVCodecContext* context, const AVCodec* codec, AVDictionary** options)
{
    const std::lock_guard<std::recursive_mutex> open (getOpenLock());
    const std::lock_guard<std::recursive_mutex> wrapper (wrapperLock);
    return ::avcodec_open2 (context, codec, options);
}

void AvWrapper::avformat_close_input (AVFormatContext** context)
{
    const std::lock_guard<std::recursive_mutex> open (getOpenLock());
    const std::lock_guard<std::recursive_mutex> wrapper (wrapperLock);
    ::avformat_close_input (context);
}

int AvWrapper::avio_open (AVIOContext** context, const char* url, int flags)
{
    const std::lock_guard<std::recursive_mutex> open (getOpenLock());
    const std::lock_guard<std::recursive_mutex> wrapper (wrapperLock);
    return ::avio_open (context, url, flags);
}

int AvWrapper::avio_closep (AVIOContext** context)
{
    const std::lock_guard<std::recursive_mutex> open (getOpenLock());
    const std::lock_guard<std::recursive_mutex> wrapper (wrapperLock);
    return ::avio_closep (context);
}

int AvWrapper::avformat_write_header (AVFormatContext* context, AVDictionary** options)
{
    const std::lock_guard<std::recursive_mutex> open (getOpenLock());
    const std::lock_guard<std::recursive_mutex> wrapper (wrapperLock);
    return ::avformat_write_header (context, options);
}

int AvWrapper::av_write_trailer (AVFormatContext* context)
{
    const std::lock_guard<std::recursive_mutex> open (getOpenLock());
    const std::lock_guard<std::recursive_mutex> wrapper (wrapperLock);
    return ::av_write_trailer (context);
}

int AvWrapper::av_read_frame (AVFormatContext* context, AVPacket* packet)
{
    const std::lock_guard<std::recursive_mutex> wrapper (wrapperLock);
    return ::av_read_frame (context, packet);
}

int AvWrapper::av_seek_frame (AVFormatContext* context, int streamIndex, std::int64_t timestamp, int flags)
{
    const std::lock_guard<std::recursive_mutex> wrapper (wrapperLock);
    return ::av_seek_frame (context, streamIndex, timestamp, flags);
}

void AvWrapper::avcodec_flush_buffers (AVCodecContext* context)
{
    const std::lock_guard<std::recursive_mutex> wrapper (wrapperLock);
    ::avcodec_flush_buffers (context);
}

const AVCodec* AvWrapper::avcodec_find_decoder (int codecId)
{
    const std::lock_guard<std::recursive_mutex> wrapper (wrapperLock);
    return ::avcodec_find_decoder ((AVCodecID) codecId);
}

const AVCodec* AvWrapper::avcodec_find_encoder (int codecId)
{
    const std::lock_guard<std::recursive_mutex> wrapper (wrapperLock);
    return ::avcodec_find_encoder ((AVCodecID) codecId);
}

int AvWrapper::av_interleaved_write_frame (AVFormatContext* context, AVPacket* packet)
{
    const std::lock_guard<std::recursive_mutex> wrapper (wrapperLock);
    return ::av_interleaved_write_frame (context, packet);
}

} // namespace ffmpegutils
