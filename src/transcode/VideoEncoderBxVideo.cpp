#include "transcode/VideoEncoderBxVideo.h"

#include "media/AvWrapper.h"
#include "trace/Traces.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <cstring>

namespace transcode
{

VideoEncoderBxVideo::VideoEncoderBxVideo() = default;

VideoEncoderBxVideo::~VideoEncoderBxVideo()
{
    if (format != nullptr)
    {
        release();
        juce::File (path).deleteFile();
    }
}

void VideoEncoderBxVideo::report (const juce::String& message)
{
    std::fputs (message.toRawUTF8(), stderr);
    trace::trace (trace::here(), message.trimEnd());
}

AVStream* VideoEncoderBxVideo::newStream (AVFormatContext* context, int codecId, int width, int height)
{
    if (context == nullptr)
        return nullptr;

    if (codecId == 0)
        codecId = (int) context->oformat->video_codec;

    auto* made = avformat_new_stream (context, nullptr);
    const auto* encoder = ffmpegutils::AvWrapper::getInstance().avcodec_find_encoder (codecId);
    auto* settings = made != nullptr ? avcodec_alloc_context3 (encoder) : nullptr;

    if (settings == nullptr)
    {
        report ("Could not alloc stream\n");
        return nullptr;
    }

    av_dict_set (&made->metadata, "encoder", "Brelvox Video newStream", 0);
    av_dict_set (&context->metadata, "encoder", "Brelvox Video avFormatContext", 0);

    settings->codec_id = (AVCodecID) codecId;
    settings->codec_type = AVMEDIA_TYPE_VIDEO;
    settings->pix_fmt = AV_PIX_FMT_YUV420P;
    // The picture keeps its size: FFmpeg's buffer alignment (1080 lines would become 1088)
    // is the frames' business, not the coded size's. 4:2:0 needs even sizes.
    settings->width = width + (width & 1);
    settings->height = height + (height & 1);
    settings->time_base = AVRational { 1, 1000 };

    if (codecId == AV_CODEC_ID_MPEG1VIDEO || codecId == AV_CODEC_ID_MPEG2VIDEO)
    {
        settings->bit_rate = 2890000;
        settings->gop_size = 12;

        if (codecId == AV_CODEC_ID_MPEG2VIDEO)
            settings->max_b_frames = 2;
        else
            settings->mb_decision = FF_MB_DECISION_RD;
    }
    else if (codecId == AV_CODEC_ID_H264)
    {
        settings->gop_size = 250;
        settings->max_b_frames = 3;
        settings->qmin = 10;
        settings->qmax = 51;
        settings->qcompress = 0.6f;
        settings->me_range = 16;
        settings->max_qdiff = 4;
        settings->refs = 3;
    }

    if ((context->oformat->flags & AVFMT_GLOBALHEADER) != 0)
        settings->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    made->time_base = settings->time_base;
    avcodec_free_context (&codec);
    codec = settings;
    stream = made;
    return made;
}

AVFrame* VideoEncoderBxVideo::allocPicture (int pixelFormat, int width, int height)
{
    auto* frame = av_frame_alloc();

    if (frame == nullptr)
        return nullptr;

    frame->format = pixelFormat;
    frame->width = width;
    frame->height = height;

    if (av_frame_get_buffer (frame, 0) < 0)
    {
        av_frame_free (&frame);
        return nullptr;
    }

    for (int plane = 0; plane < AV_NUM_DATA_POINTERS && frame->buf[plane] != nullptr; ++plane)
        std::memset (frame->buf[plane]->data, 0, frame->buf[plane]->size);

    return frame;
}

bool VideoEncoderBxVideo::openCodec (const juce::StringPairArray& codecOptions)
{
    auto& wrapper = ffmpegutils::AvWrapper::getInstance();
    const auto* encoder = wrapper.avcodec_find_encoder ((int) codec->codec_id);

    if (encoder == nullptr)
    {
        report ("codec not found\n");
        return false;
    }

    AVDictionary* options = nullptr;
    av_dict_set (&options, "quality", "realtime", 0);

    for (const auto& key : codecOptions.getAllKeys())
        av_dict_set (&options, key.toRawUTF8(), codecOptions[key].toRawUTF8(), 0);

    const auto opened = wrapper.avcodec_open2 (codec, encoder, &options);
    av_dict_free (&options);

    if (opened < 0 || avcodec_parameters_from_context (stream->codecpar, codec) < 0)
    {
        report ("could not open codec\n");
        return false;
    }

    picture = allocPicture (codec->pix_fmt, codec->width, codec->height);
    packet = av_packet_alloc();

    if (picture == nullptr || packet == nullptr)
    {
        report ("Could not allocate avPicture\n");
        return false;
    }

    av_dict_set (&format->metadata, "encoder", "Brelvox Video", 0);
    return true;
}

bool VideoEncoderBxVideo::open (const juce::String& file, int width, int height, const juce::StringPairArray& codecOptions)
{
    if (format != nullptr)
        return false;

    path = file;
    const auto* container = av_guess_format (nullptr, file.toRawUTF8(), nullptr);

    if (container == nullptr)
    {
        report ("Could not find suitable output format\n");
        return false;
    }

    if (avformat_alloc_output_context2 (&format, container, nullptr, file.toRawUTF8()) < 0 || format == nullptr)
    {
        report ("Memory error\n");
        return false;
    }

    const auto fail = [this]
    {
        release();
        juce::File (path).deleteFile();
        return false;
    };

    if (container->video_codec != AV_CODEC_ID_NONE)
        if (newStream (format, (int) container->video_codec, width, height) == nullptr)
            return fail();

    if (stream == nullptr || ! openCodec (codecOptions))
        return fail();

    auto& wrapper = ffmpegutils::AvWrapper::getInstance();

    if ((container->flags & AVFMT_NOFILE) == 0)
    {
        if (wrapper.avio_open (&format->pb, file.toRawUTF8(), AVIO_FLAG_WRITE) < 0)
        {
            report ("Could not open '" + file + "'\n");
            return fail();
        }

        fileOpen = true;
    }

    if (wrapper.avformat_write_header (format, nullptr) < 0)
    {
        report ("Could not write the header of '" + file + "'\n");
        return fail();
    }

    lastFrameIndex = -1;
    return true;
}

bool VideoEncoderBxVideo::sendAndWrite (AVFrame* frame)
{
    // Encoding runs without the wrapper's locks, so that a deck's decoder never waits for it.
    if (avcodec_send_frame (codec, frame) < 0)
        return false;

    auto& wrapper = ffmpegutils::AvWrapper::getInstance();

    for (;;)
    {
        const auto received = avcodec_receive_packet (codec, packet);

        if (received == AVERROR (EAGAIN) || received == AVERROR_EOF)
            return true;

        if (received < 0)
            return false;

        av_packet_rescale_ts (packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;

        // The muxer takes the packet's data and leaves it blank.
        if (wrapper.av_interleaved_write_frame (format, packet) < 0)
        {
            av_packet_unref (packet);
            return false;
        }
    }
}

bool VideoEncoderBxVideo::encodeFrame (const std::uint8_t* pixels, int width, int height, std::int64_t timeMs, int frameIndex)
{
    if (format == nullptr || picture == nullptr || pixels == nullptr || width <= 0 || height <= 0)
        return false;

    if (scaler == nullptr)
        scaler = sws_getContext (width, height, AV_PIX_FMT_BGRA, codec->width, codec->height, codec->pix_fmt, SWS_BILINEAR,
                                 nullptr, nullptr, nullptr);

    if (scaler == nullptr || av_frame_make_writable (picture) < 0)
    {
        report ("error encoding frame\n");
        return false;
    }

    const std::uint8_t* const source[] = { pixels };
    const int sourceStride[] = { width * 4 };
    sws_scale (scaler, source, sourceStride, 0, height, picture->data, picture->linesize);

    picture->pts = timeMs;
    picture->pict_type = AV_PICTURE_TYPE_NONE;
    picture->coded_picture_number = picture->display_picture_number = frameIndex;

    if (! sendAndWrite (picture))
    {
        report ("error encoding frame\n");
        return false;
    }

    lastFrameIndex = frameIndex;
    return true;
}

bool VideoEncoderBxVideo::close()
{
    if (format == nullptr)
        return false;

    // The encoder keeps pictures back; a null frame makes it give them all before the trailer.
    bool ok = sendAndWrite (nullptr);
    auto& wrapper = ffmpegutils::AvWrapper::getInstance();

    if (wrapper.av_write_trailer (format) < 0)
        ok = false;

    if (fileOpen)
    {
        if (format->pb != nullptr && format->pb->error < 0)
            ok = false;

        if (wrapper.avio_closep (&format->pb) < 0)
            ok = false;

        fileOpen = false;
    }

    release();

    if (! ok)
    {
        report ("Could not write '" + path + "'\n");
        juce::File (path).deleteFile();
    }

    return ok;
}

void VideoEncoderBxVideo::release()
{
    sws_freeContext (scaler);
    scaler = nullptr;
    av_frame_free (&picture);
    av_packet_free (&packet);
    avcodec_free_context (&codec);
    stream = nullptr;

    if (format != nullptr)
    {
        if (fileOpen)
            ffmpegutils::AvWrapper::getInstance().avio_closep (&format->pb);

        fileOpen = false;
        avformat_free_context (format);
        format = nullptr;
    }
}

} // namespace transcode
