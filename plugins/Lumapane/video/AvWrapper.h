#pragma once

#include <juce_events/juce_events.h>

#include <cstdint>

extern "C"
{
struct AVCodec;
struct AVCodecContext;
struct AVDictionary;
struct AVFormatContext;
struct AVFrame;
struct AVInputFormat;
struct AVIndexEntry;
struct AVPacket;
struct AVStream;
struct SwsContext;
struct SwsFilter;
}

namespace video
{

/** The plug-in's one way to the codec library. Opening and closing inputs and codecs, and
    probing streams, take the host's codec lock (the host program's own FFmpeg users take it too),
    then this wrapper's lock; reading, seeking, decoding, flushing, packet release, frame
    allocation and codec look-up take this wrapper's lock only; scaling, memory, encoding and
    writing take none. The host lock always comes first.

    One instance, made on first use. Deleted with JUCE's other singletons at shutdown, after
    which none is made again (`getInstance` answers null) until the plug-in is started once more
    (`allowNewInstance`, from the plug-in's entry): the library may stay mapped across an unload.
    Any thread. Not copyable. */
class AvWrapper : public juce::DeletedAtShutdown
{
public:
    /** The instance, made on first use; null after its deletion at shutdown. */
    static AvWrapper* getInstance();

    /** Lets `getInstance` make a new instance after a shutdown deletion. */
    static void allowNewInstance();

    /** Deletes the instance, if one was made: the plug-in's shutdown calls it, since the host
        program's JUCE may outlive the library, whose code the instance's deletion at the
        framework's shutdown would then run after it went. */
    static void deleteInstance();

    ~AvWrapper() override;

    /** The host's codec lock, handed over with the shell; the host keeps it. Without one the
        opening calls take the wrapper lock alone. */
    void setHostLock (juce::CriticalSection* lock) noexcept { hostLock = lock; }
    juce::CriticalSection* getHostLock() const noexcept { return hostLock; }
    juce::CriticalSection& getWrapperLock() noexcept { return wrapperLock; }

    // host lock, then wrapper lock
    int avformat_open_input (AVFormatContext** context, const char* url, const AVInputFormat* format, AVDictionary** options);
    int avformat_find_stream_info (AVFormatContext* context, AVDictionary** options);
    void avformat_close_input (AVFormatContext** context);
    int avcodec_open2 (AVCodecContext* context, const AVCodec* codec, AVDictionary** options);
    int avcodec_close (AVCodecContext* context);

    // wrapper lock
    int av_read_frame (AVFormatContext* context, AVPacket* packet);
    int av_seek_frame (AVFormatContext* context, int streamIndex, std::int64_t timestamp, int flags);
    void av_packet_unref (AVPacket* packet);
    int avcodec_send_packet (AVCodecContext* context, const AVPacket* packet);
    int avcodec_receive_frame (AVCodecContext* context, AVFrame* frame);
    void avcodec_flush_buffers (AVCodecContext* context);
    const AVCodec* avcodec_find_decoder (int codecId);
    const AVCodec* avcodec_find_encoder (int codecId);
    AVFrame* av_frame_alloc();
    int av_image_fill_arrays (std::uint8_t* data[4], int lineSize[4], const std::uint8_t* source,
                              int pixelFormat, int width, int height, int align);

    // no lock
    int av_image_get_buffer_size (int pixelFormat, int width, int height, int align);
    void* av_malloc (size_t size);
    void av_free (void* pointer);
    void av_freep (void* pointerToPointer);
    int av_index_search_timestamp (AVStream* stream, std::int64_t timestamp, int flags);
    AVPacket* av_packet_alloc();
    void avcodec_align_dimensions2 (AVCodecContext* context, int* width, int* height, int lineAlign[8]);
    int avcodec_send_frame (AVCodecContext* context, const AVFrame* frame);
    int avcodec_receive_packet (AVCodecContext* context, AVPacket* packet);
    int av_write_frame (AVFormatContext* context, AVPacket* packet);
    void avformat_free_context (AVFormatContext* context);
    SwsContext* sws_getContext (int sourceWidth, int sourceHeight, int sourceFormat, int destinationWidth,
                                int destinationHeight, int destinationFormat, int flags, SwsFilter* sourceFilter,
                                SwsFilter* destinationFilter, const double* parameters);
    SwsContext* sws_getCachedContext (SwsContext* context, int sourceWidth, int sourceHeight, int sourceFormat,
                                      int destinationWidth, int destinationHeight, int destinationFormat, int flags,
                                      SwsFilter* sourceFilter, SwsFilter* destinationFilter, const double* parameters);
    int sws_scale (SwsContext* context, const std::uint8_t* const source[], const int sourceStride[], int sliceY,
                   int sliceHeight, std::uint8_t* const destination[], const int destinationStride[]);
    void sws_freeContext (SwsContext* context);
    int sws_isSupportedInput (int pixelFormat);
    int sws_isSupportedOutput (int pixelFormat);

private:
    AvWrapper();

    /** Both locks of an opening call, host first, released in reverse order. */
    class OpeningLock;

    juce::CriticalSection* hostLock = nullptr;
    juce::CriticalSection wrapperLock;

    JUCE_DECLARE_NON_COPYABLE (AvWrapper)
};

} // namespace video
