#include "transcode/VideoMuxerBxVideo.h"

#include "media/AvWrapper.h"
#include "media/OutsideMedia.h"
#include "trace/Traces.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdio>

namespace transcode
{

namespace
{
/** One input of the combination with the output stream it feeds. */
struct Input
{
    std::unique_ptr<media::OutsideMediaFile> file;
    AVStream* output = nullptr;
    bool exhausted = true;
    std::int64_t lastMs = 0;
    std::int64_t shift = AV_NOPTS_VALUE;

    AVFormatContext* format() const { return file != nullptr ? file->getFormat() : nullptr; }
    AVStream* source() const { return format()->streams[0]; }
};
} // namespace

VideoMuxerBxVideo::VideoMuxerBxVideo (const juce::String& audio, const juce::String& video)
    : audioPath (audio), videoPath (video)
{
}

juce::File VideoMuxerBxVideo::getCombinedFile() const
{
    const juce::File video (videoPath);
    return video.getSiblingFile (video.getFileNameWithoutExtension() + "_mux" + video.getFileExtension());
}

std::int64_t VideoMuxerBxVideo::readAudioLengthMs (const juce::String& path)
{
    media::OutsideMediaFile file { juce::File (path) };
    auto* format = file.getFormat();

    if (format == nullptr || format->nb_streams == 0 || format->streams[0]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO
        || format->duration == AV_NOPTS_VALUE)
        return 0;

    return format->duration * 1000 / AV_TIME_BASE;
}

bool VideoMuxerBxVideo::mux()
{
    const auto output = getCombinedFile();

    if (! combine (output))
    {
        const auto message = "Could not combine '" + videoPath + "' with '" + audioPath + "'\n";
        std::fputs (message.toRawUTF8(), stderr);
        trace::trace (trace::here(), message.trimEnd());
        output.deleteFile();
        return false;
    }

    const juce::File video (videoPath);

    if (! output.moveFileTo (video))
    {
        output.deleteFile();
        return false;
    }

    return true;
}

bool VideoMuxerBxVideo::combine (const juce::File& outputFile)
{
    auto& wrapper = ffmpegutils::AvWrapper::getInstance();
    const auto outputPath = outputFile.getFullPathName();
    const auto* container = av_guess_format (nullptr, outputPath.toRawUTF8(), nullptr);

    if (container == nullptr)
        return false;

    AVFormatContext* out = nullptr;

    if (avformat_alloc_output_context2 (&out, container, nullptr, outputPath.toRawUTF8()) < 0 || out == nullptr)
        return false;

    bool fileOpen = false;
    const auto finish = [&] (bool ok)
    {
        if (fileOpen && wrapper.avio_closep (&out->pb) < 0)
            ok = false;

        avformat_free_context (out);
        return ok;
    };

    Input video, audio;
    Input* inputs[] = { &video, &audio };
    const juce::String paths[] = { videoPath, audioPath };

    for (int i = 0; i < 2; ++i)
    {
        auto file = std::make_unique<media::OutsideMediaFile> (juce::File (paths[i]));

        if (file->getFormat() == nullptr || file->getFormat()->nb_streams == 0)
            return finish (false);

        const auto type = file->getFormat()->streams[0]->codecpar->codec_type;
        auto& role = type == AVMEDIA_TYPE_VIDEO ? video : (type == AVMEDIA_TYPE_AUDIO ? audio : *inputs[i]);

        if (role.file != nullptr || (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO))
            return finish (false);

        role.file = std::move (file);
        role.output = avformat_new_stream (out, nullptr);

        if (role.output == nullptr || avcodec_parameters_copy (role.output->codecpar, role.source()->codecpar) < 0)
            return finish (false);

        role.output->codecpar->codec_tag = 0;
        role.output->time_base = role.source()->time_base;
        role.exhausted = false;
    }

    if ((container->flags & AVFMT_NOFILE) == 0)
    {
        if (wrapper.avio_open (&out->pb, outputPath.toRawUTF8(), AVIO_FLAG_WRITE) < 0)
            return finish (false);

        fileOpen = true;
    }

    if (wrapper.avformat_write_header (out, nullptr) < 0)
        return finish (false);

    auto* packet = av_packet_alloc();

    if (packet == nullptr)
        return finish (false);

    bool ok = true;

    while (ok && (! video.exhausted || ! audio.exhausted))
    {
        const bool takeAudio = ! audio.exhausted && (video.file == nullptr || video.exhausted || video.lastMs > audio.lastMs);
        auto& input = takeAudio ? audio : video;

        if (wrapper.av_read_frame (input.format(), packet) < 0)
        {
            input.exhausted = true;
            continue;
        }

        if (packet->stream_index != 0)
        {
            av_packet_unref (packet);
            continue;
        }

        // Vorbis starts before 0 by the samples its decoder drops; the muxer would move every
        // stream later by as much, so the sound starts at 0 and the pictures keep their times.
        if (input.shift == AV_NOPTS_VALUE)
            input.shift = packet->dts != AV_NOPTS_VALUE && packet->dts < 0 ? -packet->dts : 0;

        if (packet->pts != AV_NOPTS_VALUE)
            packet->pts += input.shift;

        if (packet->dts != AV_NOPTS_VALUE)
            packet->dts += input.shift;

        const auto from = input.source()->time_base;
        const auto stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;

        if (stamp != AV_NOPTS_VALUE)
            input.lastMs = av_rescale_q (stamp, from, AVRational { 1, 1000 });

        av_packet_rescale_ts (packet, from, input.output->time_base);
        packet->stream_index = input.output->index;
        packet->pos = -1;

        if (wrapper.av_interleaved_write_frame (out, packet) < 0)
            ok = false;

        av_packet_unref (packet);
    }

    av_packet_free (&packet);

    if (wrapper.av_write_trailer (out) < 0)
        ok = false;

    if (fileOpen && out->pb != nullptr && out->pb->error < 0)
        ok = false;

    video.file.reset();
    audio.file.reset();
    return finish (ok);
}

} // namespace transcode
