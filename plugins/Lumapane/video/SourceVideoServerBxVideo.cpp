#include "video/SourceVideoServerBxVideo.h"

#include "video/AvWrapper.h"
#include "video/SourceVideoClientImageCache.h"
#include "video/ThreadStop.h"

#include "media/AvWrapper.h"
#include "media/FfmpegDecoding.h"
#include "media/OutsideMedia.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <limits>

namespace video
{

namespace
{
// The codec library's messages go nowhere. The callback is process-wide, so this also silences
// the host's own FFmpeg messages.
void silentLog (void*, int, const char*, va_list) {}

constexpr double maxOutputHeight = 1200.0;

bool endsWithAudioExtension (const juce::String& path)
{
    const auto tail = path.getLastCharacters (4);
    for (auto* ext : { ".m4a", ".M4A", ".aac", ".AAC", ".mp4", ".MP4" })
        if (tail == ext)
            return true;
    return false;
}
} // namespace

/** The container of the open file with what it reads from; closes it on deletion. */
struct SourceVideoServerBxVideo::Input
{
    std::unique_ptr<juce::InputStream> stream;
    std::unique_ptr<media::InputStreamDataReader> io;
    AVFormatContext* format = nullptr;

    ~Input()
    {
        if (format != nullptr)
            ffmpegutils::AvWrapper::getInstance().avformat_close_input (&format);
        io.reset();
        stream.reset();
    }
};

/** The open job: frees the previous file's decoder objects, then opens the new file and starts
    a positioning asked for meanwhile. It runs on the thread that asked for the open. */
class SourceVideoServerBxVideo::SourceVideoServerOpener
{
public:
    SourceVideoServerOpener (SourceVideoServerBxVideo& s, juce::String p, int f, bool startAfter)
        : server (s), path (std::move (p)), flag (f), startAfterOpen (startAfter) {}

    static constexpr const char* name = "Opener";

    bool run()
    {
        server.freeKept();
        juce::Thread::sleep (1);
        const auto opened = server.open (path, flag);
        if (opened && startAfterOpen)
            server.start();
        return opened;
    }

private:
    SourceVideoServerBxVideo& server;
    juce::String path;
    int flag;
    bool startAfterOpen;
};

//==============================================================================
SourceVideoServerBxVideo::SourceVideoServerBxVideo (int format, int)
    : juce::Thread ("seekToAndWait"), outputFormat (format)
{
    av_log_set_callback (silentLog);
    packet = av_packet_alloc();
    reset();
}

SourceVideoServerBxVideo::~SourceVideoServerBxVideo()
{
    stopAndJoin (*this);
    freeCodecObjects();
    freeKept();
    reset();
    av_packet_free (&packet);
}

void SourceVideoServerBxVideo::stopServerThread()
{
    stopAndJoin (*this);
}

void SourceVideoServerBxVideo::reset()
{
    path = {};
    duration = 0.0;
    width = 0;
    height = 0;
    frameBytes = 0;
    aspectRatio = 1.0;
    frameRate = 25.0;
    pixelFormat = -1;
    errorFlag = false;
    firstFrameTime = -2.0;
    startOffset = 0.0;
    scaler = nullptr;
    input.reset();
    decoder = nullptr;
    frame = nullptr;
    picture = nullptr;
    openJob.reset();
    videoStream = -1;
    audioStream = -1;
    preparedTime = -1.0;
    timeBaseNum = 0;
    timeBaseDen = 1;
    audioLeadTicks = 0;
    draining = false;
    lastFrameTime = -1.0;
    seekTarget = -1.0;
}

//==============================================================================
double SourceVideoServerBxVideo::ticksToMs (std::int64_t ticks) const noexcept
{
    std::int64_t t = 0;
    if (ticks != AV_NOPTS_VALUE && ticks > 0)
        t = ticks - 1;

    // Stream time bases are checked when the file opens; t - lead cannot overflow as both are
    // at least 0.
    return 1000.0 * (double) timeBaseNum / (double) timeBaseDen * (double) (t - audioLeadTicks);
}

std::int64_t SourceVideoServerBxVideo::msToTicks (double ms) const noexcept
{
    if (! (ms >= 0.0))
        return 0;
    if (videoStream < 0 || timeBaseNum == 0)
        return -1;

    const auto ticks = ms / 1000.0 * (double) timeBaseDen / (double) timeBaseNum + (double) audioLeadTicks;
    constexpr auto limit = (double) (std::numeric_limits<std::int64_t>::max() / 2);
    return ticks >= limit ? (std::int64_t) limit : (std::int64_t) ticks;
}

//==============================================================================
bool SourceVideoServerBxVideo::open (const juce::String& newPath, int)
{
    const juce::ScopedLock sl (decodeLock);
    freeCodecObjects();
    reset();

    auto made = std::make_unique<Input>();
    made->stream = std::make_unique<juce::FileInputStream> (juce::File::createFileWithoutCheckingPath (newPath));

    if (! juce::File::isAbsolutePath (newPath) || ! static_cast<juce::FileInputStream&> (*made->stream).openedOk())
    {
        errorFlag = true;
        return false;
    }

    return openLocked (std::move (made), newPath);
}

bool SourceVideoServerBxVideo::openStream (std::unique_ptr<juce::InputStream> stream, const juce::String& name)
{
    const juce::ScopedLock sl (decodeLock);
    freeCodecObjects();
    reset();

    auto made = std::make_unique<Input>();
    made->stream = std::move (stream);
    return openLocked (std::move (made), name);
}

bool SourceVideoServerBxVideo::openAsync (const juce::String& newPath, int flag)
{
    {
        const juce::ScopedLock sl (decodeLock);
        freeKept();
        keptInput = std::move (input);
        keptDecoder = decoder;
        keptFrame = frame;
        keptPicture = picture;
        keptScaler = scaler;
        reset();
    }

    openJob = std::make_unique<SourceVideoServerOpener> (*this, newPath, flag, true);
    // open() resets the server, and with it the job; the job object must outlive its run.
    auto job = std::move (openJob);
    const auto opened = job->run();
    openJob = std::move (job);
    return opened;
}

bool SourceVideoServerBxVideo::openLocked (std::unique_ptr<Input> made, const juce::String& name)
{
    auto* wrapper = AvWrapper::getInstance();

    if (wrapper == nullptr)
    {
        errorFlag = true;
        return false;
    }

    made->io = std::make_unique<media::InputStreamDataReader> (*made->stream, true);
    made->format = media::openOutsideMedia (made->io->getContext());

    if (made->format == nullptr)
    {
        errorFlag = true;
        return false;
    }

    input = std::move (made);
    auto* format = input->format;

    for (unsigned i = 0; i < format->nb_streams; ++i)
    {
        auto* stream = format->streams[i];
        const auto type = stream->codecpar->codec_type;

        if (type == AVMEDIA_TYPE_VIDEO && videoStream < 0 && (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0)
        {
            videoStream = (int) i;
            stream->discard = AVDISCARD_DEFAULT;
        }
        else if (type == AVMEDIA_TYPE_AUDIO && audioStream < 0)
        {
            audioStream = (int) i;
        }
        else
        {
            stream->discard = AVDISCARD_ALL;
        }
    }

    const AVCodec* codec = videoStream >= 0 ? wrapper->avcodec_find_decoder (format->streams[videoStream]->codecpar->codec_id) : nullptr;

    if (codec == nullptr)
    {
        if (endsWithAudioExtension (name))
        {
            path = name;
            return true;
        }

        errorFlag = true;
        freeCodecObjects();
        return false;
    }

    auto* stream = format->streams[videoStream];

    // A time base without a numerator or denominator would divide by zero in every frame time.
    if (stream->time_base.num <= 0 || stream->time_base.den <= 0)
    {
        errorFlag = true;
        freeCodecObjects();
        return false;
    }

    timeBaseNum = stream->time_base.num;
    timeBaseDen = stream->time_base.den;

    if (audioStream >= 0)
    {
        // The audio start in the video's ticks: the two streams rarely share a time base.
        auto* audio = format->streams[audioStream];
        const auto videoStart = stream->start_time;
        const auto audioStart = audio->start_time != AV_NOPTS_VALUE && audio->time_base.num > 0 && audio->time_base.den > 0
                                    ? av_rescale_q (audio->start_time, audio->time_base, stream->time_base)
                                    : AV_NOPTS_VALUE;

        if (audioStart != AV_NOPTS_VALUE && videoStart != AV_NOPTS_VALUE && audioStart > videoStart
            && audioStart - videoStart >= 300)
            audioLeadTicks = audioStart - videoStart;
    }

    decoder = avcodec_alloc_context3 (codec);

    if (decoder == nullptr || avcodec_parameters_to_context (decoder, stream->codecpar) < 0)
    {
        errorFlag = true;
        freeCodecObjects();
        return false;
    }

    decoder->workaround_bugs = FF_BUG_AUTODETECT;
    decoder->error_concealment = 3;
    decoder->debug = 0;
    decoder->idct_algo = FF_IDCT_AUTO;
    decoder->lowres = 0;
    decoder->skip_frame = AVDISCARD_DEFAULT;
    decoder->skip_idct = AVDISCARD_DEFAULT;
    decoder->skip_loop_filter = AVDISCARD_DEFAULT;
    decoder->pkt_timebase = stream->time_base;

    const auto id = codec->id;
    if (id == AV_CODEC_ID_MPEG4 || id == AV_CODEC_ID_H264 || id == AV_CODEC_ID_CAVS || id == AV_CODEC_ID_VP8)
        decoder->thread_count = 2;
    else
        decoder->thread_count = 1;

    sourceWidth = decoder->coded_width;
    sourceHeight = decoder->coded_height;

    if (wrapper->avcodec_open2 (decoder, codec, nullptr) < 0)
    {
        errorFlag = true;
        freeCodecObjects();
        return false;
    }

    readStreamProperties();

    int outWidth = decoder->width, outHeight = decoder->height;
    if (decoder->coded_width != 0 && decoder->coded_height != 0 && decoder->coded_width != decoder->width
        && decoder->coded_height != decoder->height)
    {
        outWidth = decoder->coded_width;
        outHeight = decoder->coded_height;
    }

    // Crafted sizes: refused before any size arithmetic could overflow.
    if (outWidth <= 0 || outHeight <= 0 || outWidth > maxWidth || (std::int64_t) outWidth * outHeight > maxPixels
        || ! std::isfinite (frameRate.load()) || frameRate <= 0.0)
    {
        errorFlag = true;
        freeCodecObjects();
        return false;
    }

    sourceWidth = outWidth;
    sourceHeight = outHeight;

    if (outHeight > maxOutputHeight)
    {
        outWidth = (int) ((double) outWidth / (double) outHeight * maxOutputHeight);
        outHeight = (int) maxOutputHeight;
    }

    width = outWidth;
    height = outHeight;

    frame = av_frame_alloc();
    picture = av_frame_alloc();
    const auto bytes = (std::int64_t) wrapper->av_image_get_buffer_size (outputFormat, outWidth, outHeight, 1);

    if (frame == nullptr || picture == nullptr || bytes <= 0 || bytes > std::numeric_limits<int>::max())
    {
        errorFlag = true;
        freeCodecObjects();
        return false;
    }

    frameBytes = (int) bytes;
    path = name;

    seek (0.0, 0);
    decodeFrames (nullptr, 0, 1, false, 0);
    return true;
}

void SourceVideoServerBxVideo::readStreamProperties()
{
    auto* format = input->format;
    auto* stream = format->streams[videoStream];
    const auto id = decoder->codec_id;

    const auto rate = [] (AVRational r) { return r.den != 0 ? (double) r.num / (double) r.den : 0.0; };
    double fps = 0.0;
    double length = 0.0;

    if (id == AV_CODEC_ID_CDGRAPHICS)
    {
        length = format->duration != AV_NOPTS_VALUE ? (double) format->duration / 1000.0 : 0.0;
        fps = rate (stream->avg_frame_rate);
    }
    else if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
    {
        length = (double) format->duration / 1000.0;
        fps = rate (stream->r_frame_rate);
    }
    else
    {
        fps = rate (stream->avg_frame_rate);

        if (id == AV_CODEC_ID_GIF)
        {
            // The time of the last picture, read through the whole file.
            auto* wrapper = AvWrapper::getInstance();
            std::int64_t last = 0;
            while (wrapper->av_read_frame (format, packet) >= 0)
            {
                if (packet->stream_index == videoStream && packet->pts != AV_NOPTS_VALUE)
                    last = std::max (last, packet->pts);
                wrapper->av_packet_unref (packet);
            }
            length = ticksToMs (last);
        }
        else if (fps > 0.0)
        {
            length = (double) stream->nb_frames / fps * 1000.0;
        }
    }

    if (audioStream >= 0)
    {
        auto* audio = format->streams[audioStream];
        if (audio->duration != AV_NOPTS_VALUE && audio->time_base.den > 0)
        {
            const auto audioMs = (double) audio->duration * 1000.0 * rate (audio->time_base);
            if (audioMs > 0.0 && std::abs (audioMs - length) > 1000.0)
                length = audioMs;
        }
    }

    pixelFormat = (int) decoder->pix_fmt;

    const auto n = stream->sample_aspect_ratio.num, m = stream->sample_aspect_ratio.den;
    const auto w = decoder->width, h = decoder->height;
    if (h > w && n != 1 && m != 1 && m != 0)
        aspectRatio = (double) n / m;
    else if (n > 1 && w == h && m != 0)
        aspectRatio = (double) n / m;
    else
        aspectRatio = h > 0 ? (double) w / h : 1.0;

    if (fps == 300.0)
        fps = 3.0;
    else if (fps == 1000.0)
        fps = 20.0;

    frameRate = fps;
    duration = length;
}

//==============================================================================
double SourceVideoServerBxVideo::getSeekPreRoll() const
{
    if (decoder == nullptr)
        return -1.0;
    return decoder->codec_id == AV_CODEC_ID_MPEG1VIDEO ? 1000.0 : 0.0;
}

double SourceVideoServerBxVideo::getSeekPreRollStrict() const
{
    if (decoder == nullptr)
        return -1.0;
    const auto id = decoder->codec_id;
    return id == AV_CODEC_ID_MPEG1VIDEO || id == AV_CODEC_ID_MPEG2VIDEO || id == AV_CODEC_ID_VP6F ? 1000.0 : 0.0;
}

double SourceVideoServerBxVideo::getPosition() const
{
    const auto target = seekTarget.load();
    return target >= 0.0 ? target : lastFrameTime.load();
}

int SourceVideoServerBxVideo::seek (double ms, int)
{
    const juce::ScopedLock sl (decodeLock);
    seekTarget = -1.0;
    auto* wrapper = AvWrapper::getInstance();

    if (input == nullptr || decoder == nullptr || wrapper == nullptr)
        return -1;

    if (wrapper->av_seek_frame (input->format, videoStream, msToTicks (ms), AVSEEK_FLAG_BACKWARD) < 0)
        return -1;

    wrapper->avcodec_flush_buffers (decoder);
    draining = false;
    return 0;
}

void SourceVideoServerBxVideo::discardOtherStreams()
{
    for (unsigned i = 0; i < input->format->nb_streams; ++i)
        if ((int) i != videoStream)
            input->format->streams[i]->discard = AVDISCARD_ALL;
}

double SourceVideoServerBxVideo::pictureTime() const noexcept
{
    // The presentation time of the picture that came out (with B-frames it is not the packet
    // just sent), else its packet's decoding time.
    if (frame->pts != AV_NOPTS_VALUE)
        return ticksToMs (frame->pts);
    if (frame->best_effort_timestamp != AV_NOPTS_VALUE)
        return ticksToMs (frame->best_effort_timestamp);
    if (frame->pkt_dts != AV_NOPTS_VALUE)
        return ticksToMs (frame->pkt_dts);
    return std::numeric_limits<double>::quiet_NaN();
}

bool SourceVideoServerBxVideo::seekAndDecodeTo (double ms, int flags, juce::Thread* cancel)
{
    const juce::ScopedLock sl (decodeLock);

    if (cancel != nullptr && cancel->threadShouldExit())
        return false;

    const auto wanted = ms + startOffset;
    const auto preRoll = std::max (getSeekPreRoll(), 0.0);

    if (seek (std::max (wanted - preRoll, 0.0), flags) != 0)
        return false;

    if (frameRate > 0.0 && wanted < 1000.0 / frameRate + startOffset)
    {
        seekTarget = wanted;
        return true;
    }

    discardOtherStreams();
    auto* wrapper = AvWrapper::getInstance();
    const auto until = wanted - 1000.0 / frameRate;

    for (;;)
    {
        if (errorFlag || (cancel != nullptr && cancel->threadShouldExit()))
            return false;

        const auto received = wrapper->avcodec_receive_frame (decoder, frame);

        if (received == 0)
        {
            const auto t = pictureTime();
            if (! std::isnan (t))
                lastFrameTime = t;
            if (t > until)
                break;
            continue;
        }

        if (received == AVERROR_EOF)
            break;

        if (wrapper->av_read_frame (input->format, packet) < 0)
        {
            // The end of the file: what the decoder still holds comes out next.
            if (draining)
                break;
            wrapper->avcodec_send_packet (decoder, nullptr);
            draining = true;
            continue;
        }

        if (packet->stream_index == videoStream)
            wrapper->avcodec_send_packet (decoder, packet);
        wrapper->av_packet_unref (packet);
    }

    seekTarget = wanted;
    return true;
}

double SourceVideoServerBxVideo::decodeFrames (SourceVideoClientImageCache* cache, int extra, int count, bool keyFramesOnly, int list)
{
    const juce::ScopedLock sl (decodeLock);
    auto* wrapper = AvWrapper::getInstance();

    if (input == nullptr || decoder == nullptr || wrapper == nullptr)
        return -1.0;

    discardOtherStreams();
    int counter = 0;
    bool readOne = false;

    for (;;)
    {
        const auto received = wrapper->avcodec_receive_frame (decoder, frame);

        if (received == 0)
        {
            if (keyFramesOnly && frame->key_frame == 0)
                continue;

            const auto t = pictureTime();
            if (! std::isnan (t))
            {
                lastFrameTime = t;
                seekTarget = -1.0;
            }

            const auto more = storeFrame (cache, counter, count, extra, list);

            // At the end of the file one delayed picture comes out per call.
            if (draining)
                return lastFrameTime;
            if (! more)
                break;
            continue;
        }

        if (received == AVERROR_EOF || (draining && received != AVERROR (EAGAIN)))
            return readOne ? lastFrameTime.load() : -1.0;

        if (draining)
            return readOne ? lastFrameTime.load() : -1.0;

        if (errorFlag || wrapper->av_read_frame (input->format, packet) < 0)
        {
            // The emptied packet: the decoder hands out the pictures it delayed.
            wrapper->avcodec_send_packet (decoder, nullptr);
            draining = true;
            continue;
        }

        readOne = true;

        if (packet->stream_index == videoStream)
            wrapper->avcodec_send_packet (decoder, packet);
        wrapper->av_packet_unref (packet);
    }

    return readOne || counter > 0 ? lastFrameTime.load() : -1.0;
}

bool SourceVideoServerBxVideo::storeFrame (SourceVideoClientImageCache* cache, int& counter, int count, int extra, int list)
{
    juce::ignoreUnused (extra);
    auto* wrapper = AvWrapper::getInstance();

    // The scaler reads the picture as it came: a stream whose pictures change size or format
    // midway gets a new one rather than a read past the smaller picture.
    if (scaler == nullptr || frame->width != scalerWidth || frame->height != scalerHeight || frame->format != scalerFormat)
    {
        if (! wrapper->sws_isSupportedOutput (outputFormat) || ! wrapper->sws_isSupportedInput (frame->format)
            || frame->width <= 0 || frame->height <= 0)
        {
            errorFlag = true;
            return false;
        }

        scaler = wrapper->sws_getCachedContext (scaler, frame->width, frame->height, frame->format, width, height,
                                                outputFormat, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
        if (scaler == nullptr)
        {
            errorFlag = true;
            return false;
        }

        scalerWidth = frame->width;
        scalerHeight = frame->height;
        scalerFormat = frame->format;
    }

    const auto t = pictureTime();
    if (std::isnan (t))
        return false;

    if (firstFrameTime == -2.0)
    {
        firstFrameTime = t;
        startOffset = t;
    }

    if (cache == nullptr || t < 0.0)
        return false;

    auto* slot = cache->acquireImage (list, t, pictureCount++, frameBytes, frameRate, t <= firstFrameTime);
    if (slot == nullptr)
        return ++counter < count;

    wrapper->av_image_fill_arrays (picture->data, picture->linesize, static_cast<std::uint8_t*> (slot->block),
                                   outputFormat, width, height, 1);

    if (wrapper->sws_scale (scaler, frame->data, frame->linesize, 0, frame->height, picture->data, picture->linesize) <= 0)
        return false;

    cache->lockAll();
    SourceVideoClientImageList::publish (*slot, t);
    cache->unlockAll();

    return ++counter < count;
}

bool SourceVideoServerBxVideo::decodeRange (SourceVideoClientImageCache* cache, int list, double from, double to,
                                            int depth, juce::Thread* cancel)
{
    juce::ignoreUnused (depth);
    cache->clear (list);
    auto start = from;

    for (int attempt = 0; attempt <= 5; ++attempt)
    {
        if (! seekAndDecodeTo (std::max (start, 0.0), 0, cancel))
            return false;

        auto* first = cache->firstFrame (list);
        while (getPosition() < to + startOffset)
        {
            if (cancel != nullptr && cancel->threadShouldExit())
                return false;
            if (decodeFrames (cache, 0, 1, false, list) < 0.0)
                break;
            if (first == nullptr)
                first = cache->firstFrame (list);
        }

        if (first != nullptr && first->time <= from + startOffset)
            return true;

        cache->clear (list);
        start -= 1000.0;
    }

    return false;
}

//==============================================================================
void SourceVideoServerBxVideo::requestSeek (double ms, int flags)
{
    const juce::ScopedLock sl (stateLock);
    seekTarget = -1.0;
    requestedTime = ms;
    requestedFlags = flags;

    if (path.isEmpty())
    {
        pendingStart = true;
        return;
    }

    if (isThreadRunning())
        notify();
    else
        startThread (juce::Thread::Priority::low);
}

void SourceVideoServerBxVideo::start()
{
    const juce::ScopedLock sl (stateLock);

    if (! pendingStart)
        return;

    pendingStart = false;

    if (isThreadRunning())
        notify();
    else
        startThread (juce::Thread::Priority::low);
}

void SourceVideoServerBxVideo::run()
{
    while (! threadShouldExit())
    {
        seekAndDecodeTo (requestedTime, requestedFlags, this);
        wait (-1);
    }
}

//==============================================================================
bool SourceVideoServerBxVideo::close()
{
    freeCodecObjects();
    reset();
    return true;
}

void SourceVideoServerBxVideo::freeCodecObjects()
{
    const juce::ScopedLock sl (decodeLock);
    auto* wrapper = AvWrapper::getInstance();

    if (decoder != nullptr)
    {
        if (wrapper != nullptr)
            wrapper->avcodec_close (decoder);
        avcodec_free_context (&decoder);
    }

    av_frame_free (&picture);
    av_frame_free (&frame);
    input.reset();

    if (scaler != nullptr && wrapper != nullptr)
        wrapper->sws_freeContext (scaler);
    scaler = nullptr;
    scalerFormat = -1;
}

void SourceVideoServerBxVideo::freeKept()
{
    const juce::ScopedLock sl (decodeLock);
    auto* wrapper = AvWrapper::getInstance();

    if (keptDecoder != nullptr)
    {
        if (wrapper != nullptr)
            wrapper->avcodec_close (keptDecoder);
        avcodec_free_context (&keptDecoder);
    }

    av_frame_free (&keptPicture);
    av_frame_free (&keptFrame);
    keptInput.reset();

    if (keptScaler != nullptr && wrapper != nullptr)
        wrapper->sws_freeContext (keptScaler);
    keptScaler = nullptr;
}

} // namespace video
