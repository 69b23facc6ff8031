// The encoder's streams as the video recorder will make them: per-codec settings and the
// global-header rule of FFmpeg's containers.

#include "transcode/VideoEncoderBxVideo.h"

#include <gtest/gtest.h>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

TEST (VideoEncoderStreams, EachCodecGetsItsSettingsAndTheContainerDecidesTheGlobalHeader)
{
    struct Case
    {
        const char* file;
        AVCodecID codec;
        bool globalHeader;
    };

    const Case cases[] = {
        { "a.webm", AV_CODEC_ID_VP9, true },        { "a.mp4", AV_CODEC_ID_H264, true },
        { "a.mov", AV_CODEC_ID_H264, true },        { "a.3gp", AV_CODEC_ID_H264, true },
        { "a.mpg", AV_CODEC_ID_MPEG1VIDEO, false }, { "a.ts", AV_CODEC_ID_MPEG2VIDEO, false },
        { "a.avi", AV_CODEC_ID_MPEG2VIDEO, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        AVFormatContext* context = nullptr;
        ASSERT_GE (avformat_alloc_output_context2 (&context, nullptr, nullptr, c.file), 0);

        {
            transcode::VideoEncoderBxVideo encoder;
            auto* stream = encoder.newStream (context, c.codec, 641, 361);
            ASSERT_NE (stream, nullptr);
            auto* settings = encoder.getCodecContext();
            ASSERT_NE (settings, nullptr);
            EXPECT_EQ (settings->codec_id, c.codec);
            EXPECT_EQ (settings->pix_fmt, AV_PIX_FMT_YUV420P);
            EXPECT_EQ (settings->width, 642);
            EXPECT_EQ (settings->height, 362);
            EXPECT_EQ (settings->time_base.num, 1);
            EXPECT_EQ (settings->time_base.den, 1000);
            EXPECT_EQ ((settings->flags & AV_CODEC_FLAG_GLOBAL_HEADER) != 0, c.globalHeader);

            auto* entry = av_dict_get (stream->metadata, "encoder", nullptr, 0);
            ASSERT_NE (entry, nullptr);
            EXPECT_STREQ (entry->value, "Brelvox Video newStream");

            if (c.codec == AV_CODEC_ID_MPEG1VIDEO || c.codec == AV_CODEC_ID_MPEG2VIDEO)
            {
                EXPECT_EQ (settings->bit_rate, 2890000);
                EXPECT_EQ (settings->gop_size, 12);
                EXPECT_EQ (settings->max_b_frames, c.codec == AV_CODEC_ID_MPEG2VIDEO ? 2 : 0);
                EXPECT_EQ (settings->mb_decision, c.codec == AV_CODEC_ID_MPEG1VIDEO ? FF_MB_DECISION_RD : FF_MB_DECISION_SIMPLE);
            }
        }

        avformat_free_context (context);
    }

    auto* picture = transcode::VideoEncoderBxVideo::allocPicture (AV_PIX_FMT_YUV420P, 64, 48);
    ASSERT_NE (picture, nullptr);
    EXPECT_EQ (picture->width, 64);
    EXPECT_EQ (picture->data[0][0], 0);
    EXPECT_EQ (picture->data[2][picture->linesize[2] * 23 + 31], 0);
    av_frame_free (&picture);
}
