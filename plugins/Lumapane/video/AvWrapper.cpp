#include "AvWrapper.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <atomic>

namespace video
{

namespace
{
std::atomic<AvWrapper*> instance { nullptr };
// Set by the shutdown deletion: no instance is made again, so that a late user during shutdown
// never brings one back to life.
std::atomic<bool> deletedAtShutdown { false };

juce::CriticalSection& creationLock()
{
    static juce::CriticalSection lock;
    return lock;
}

AVPixelFormat pixelFormatOf (int format)
{
    return static_cast<AVPixelFormat> (format);
}
} // namespace

class AvWrapper::OpeningLock
{
public:
    explicit OpeningLock (AvWrapper& wrapper)
        : host (wrapper.hostLock), own (wrapper.wrapperLock)
    {
        if (host != nullptr)
            host->enter();

        own.enter();
    }

    ~OpeningLock()
    {
        own.exit();

        if (host != nullptr)
            host->exit();
    }

private:
    juce::CriticalSection* host;
    juce::CriticalSection& own;

    JUCE_DECLARE_NON_COPYABLE (OpeningLock)
};

AvWrapper* AvWrapper::getInstance()
{
    if (auto* existing = instance.load (std::memory_order_acquire))
        return existing;

    const juce::ScopedLock creating (creationLock());

    if (deletedAtShutdown.load())
        return nullptr;

    auto* made = instance.load (std::memory_order_acquire);

    if (made == nullptr)
    {
        made = new AvWrapper();
        instance.store (made, std::memory_order_release);
    }

    return made;
}

void AvWrapper::allowNewInstance()
{
    const juce::ScopedLock creating (creationLock());
    deletedAtShutdown = false;
}

void AvWrapper::deleteInstance()
{
    // The destructor takes the instance away and leaves the "deleted" mark, as at the
    // framework's shutdown; the next start of the plug-in lifts it.
    delete instance.load (std::memory_order_acquire);
}

AvWrapper::AvWrapper()
{
    // FFmpeg 5 registers its formats and codecs by itself; what stays is keeping it off the
    // console, where damaged files would print a line per broken frame.
    const juce::ScopedLock locked (wrapperLock);
    av_log_set_level (AV_LOG_QUIET);
}

AvWrapper::~AvWrapper()
{
    const juce::ScopedLock creating (creationLock());
    auto* self = this;

    if (instance.compare_exchange_strong (self, nullptr))
        deletedAtShutdown = true;
}

int AvWrapper::avformat_open_input (AVFormatContext** context, const char* url, const AVInputFormat* format, AVDictionary** options)
{
    const OpeningLock locked (*this);
    return ::avformat_open_input (context, url, format, options);
}

int AvWrapper::avformat_find_stream_info (AVFormatContext* context, AVDictionary** options)
{
    const OpeningLock locked (*this);
    return ::avformat_find_stream_info (context, options);
}

void AvWrapper::avformat_close_input (AVFormatContext** context)
{
    const OpeningLock locked (*this);
    ::avformat_close_input (context);
}

int AvWrapper::avcodec_open2 (AVCodecContext* context, const AVCodec* codec, AVDictionary** options)
{
    const OpeningLock locked (*this);
    return ::avcodec_open2 (context, codec, options);
}

int AvWrapper::avcodec_close (AVCodecContext* context)
{
    const OpeningLock locked (*this);
    return ::avcodec_close (context);
}

int AvWrapper::av_read_frame (AVFormatContext* context, AVPacket* packet)
{
    const juce::ScopedLock locked (wrapperLock);
    return ::av_read_frame (context, packet);
}

int AvWrapper::av_seek_frame (AVFormatContext* context, int streamIndex, std::int64_t timestamp, int flags)
{
    const juce::ScopedLock locked (wrapperLock);
    return ::av_seek_frame (context, streamIndex, timestamp, flags);
}

void AvWrapper::av_packet_unref (AVPacket* packet)
{
    const juce::ScopedLock locked (wrapperLock);
    ::av_packet_unref (packet);
}

int AvWrapper::avcodec_send_packet (AVCodecContext* context, const AVPacket* packet)
{
    const juce::ScopedLock locked (wrapperLock);
    return ::avcodec_send_packet (context, packet);
}

int AvWrapper::avcodec_receive_frame (AVCodecContext* context, AVFrame* frame)
{
    const juce::ScopedLock locked (wrapperLock);
    return ::avcodec_receive_frame (context, frame);
}

void AvWrapper::avcodec_flush_buffers (AVCodecContext* context)
{
    const juce::ScopedLock locked (wrapperLock);
    ::avcodec_flush_buffers (context);
}

const AVCodec* AvWrapper::avcodec_find_decoder (int codecId)
{
    const juce::ScopedLock locked (wrapperLock);
    return ::avcodec_find_decoder (static_cast<AVCodecID> (codecId));
}

const AVCodec* AvWrapper::avcodec_find_encoder (int codecId)
{
    const juce::ScopedLock locked (wrapperLock);
    return ::avcodec_find_encoder (static_cast<AVCodecID> (codecId));
}

AVFrame* AvWrapper::av_frame_alloc()
{
    const juce::ScopedLock locked (wrapperLock);
    return ::av_frame_alloc();
}

int AvWrapper::av_image_fill_arrays (std::uint8_t* data[4], int lineSize[4], const std::uint8_t* source,
                                     int pixelFormat, int width, int height, int align)
{
    const juce::ScopedLock locked (wrapperLock);
    return ::av_image_fill_arrays (data, lineSize, source, pixelFormatOf (pixelFormat), width, height, align);
}

int AvWrapper::av_image_get_buffer_size (int pixelFormat, int width, int height, int align)
{
    return ::av_image_get_buffer_size (pixelFormatOf (pixelFormat), width, height, align);
}

void* AvWrapper::av_malloc (size_t size) { return ::av_malloc (size); }
void AvWrapper::av_free (void* pointer) { ::av_free (pointer); }
void AvWrapper::av_freep (void* pointerToPointer) { ::av_freep (pointerToPointer); }

int AvWrapper::av_index_search_timestamp (AVStream* stream, std::int64_t timestamp, int flags)
{
    return ::av_index_search_timestamp (stream, timestamp, flags);
}

AVPacket* AvWrapper::av_packet_alloc() { return ::av_packet_alloc(); }

void AvWrapper::avcodec_align_dimensions2 (AVCodecContext* context, int* width, int* height, int lineAlign[8])
{
    ::avcodec_align_dimensions2 (context, width, height, lineAlign);
}

int AvWrapper::avcodec_send_frame (AVCodecContext* context, const AVFrame* frame)
{
    return ::avcodec_send_frame (context, frame);
}

int AvWrapper::avcodec_receive_packet (AVCodecContext* context, AVPacket* packet)
{
    return ::avcodec_receive_packet (context, packet);
}

int AvWrapper::av_write_frame (AVFormatContext* context, AVPacket* packet) { return ::av_write_frame (context, packet); }
void AvWrapper::avformat_free_context (AVFormatContext* context) { ::avformat_free_context (context); }

SwsContext* AvWrapper::sws_getContext (int sourceWidth, int sourceHeight, int sourceFormat, int destinationWidth,
                                       int destinationHeight, int destinationFormat, int flags, SwsFilter* sourceFilter,
                                       SwsFilter* destinationFilter, const double* parameters)
{
    return ::sws_getContext (sourceWidth, sourceHeight, pixelFormatOf (sourceFormat), destinationWidth, destinationHeight,
                             pixelFormatOf (destinationFormat), flags, sourceFilter, destinationFilter, parameters);
}

SwsContext* AvWrapper::sws_getCachedContext (SwsContext* context, int sourceWidth, int sourceHeight, int sourceFormat,
                                             int destinationWidth, int destinationHeight, int destinationFormat, int flags,
                                             SwsFilter* sourceFilter, SwsFilter* destinationFilter, const double* parameters)
{
    return ::sws_getCachedContext (context, sourceWidth, sourceHeight, pixelFormatOf (sourceFormat), destinationWidth,
                                   destinationHeight, pixelFormatOf (destinationFormat), flags, sourceFilter,
                                   destinationFilter, parameters);
}

int AvWrapper::sws_scale (SwsContext* context, const std::uint8_t* const source[], const int sourceStride[], int sliceY,
                          int sliceHeight, std::uint8_t* const destination[], const int destinationStride[])
{
    return ::sws_scale (context, source, sourceStride, sliceY, sliceHeight, destination, destinationStride);
}

void AvWrapper::sws_freeContext (SwsContext* context) { ::sws_freeContext (context); }
int AvWrapper::sws_isSupportedInput (int pixelFormat) { return ::sws_isSupportedInput (pixelFormatOf (pixelFormat)); }
int AvWrapper::sws_isSupportedOutput (int pixelFormat) { return ::sws_isSupportedOutput (pixelFormatOf (pixelFormat)); }

} // namespace video
