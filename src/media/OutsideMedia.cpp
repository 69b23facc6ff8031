#include "media/OutsideMedia.h"

#include "media/AvWrapper.h"
#include "media/FfmpegDecoding.h"

extern "C"
{
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace media
{

namespace
{
// Files may name other files or URLs for the demuxer to open (playlists, references in
// QuickTime movies); a file is its own streams and nothing else is opened on its behalf.
int refuseNestedOpen (AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR (EPERM);
}

// Containers and elementary streams of audio files, of the video files the decks and the
// video sources play, and of karaoke graphics.
constexpr const char* formatWhitelist =
    "mov,mp3,aac,flac,ogg,wav,w64,aiff,caf,au,matroska,asf,avi,mpeg,mpegts,mpegvideo,m4v,h264,hevc,"
    "flv,dv,ac3,eac3,dts,truehd,ape,wv,tta,mpc,mpc8,amr,gif,cdg";
} // namespace

const char* getFormatWhitelist() noexcept
{
    return formatWhitelist;
}

AVFormatContext* openOutsideMedia (AVIOContext* io)
{
    if (io == nullptr)
        return nullptr;

    auto& wrapper = ffmpegutils::AvWrapper::getInstance();
    const std::lock_guard<std::recursive_mutex> opening (ffmpegutils::AvWrapper::getOpenLock());

    auto* made = avformat_alloc_context();

    if (made == nullptr)
        return nullptr;

    made->pb = io;
    made->flags |= AVFMT_FLAG_CUSTOM_IO;
    made->io_open = refuseNestedOpen;

    AVDictionary* options = nullptr;
    av_dict_set (&options, "protocol_whitelist", "file", 0);
    av_dict_set (&options, "format_whitelist", formatWhitelist, 0);
    av_dict_set_int (&options, "probesize", probeSizeBytes, 0);
    av_dict_set_int (&options, "analyzeduration", analyzeDurationMicroseconds, 0);

    // On failure the library frees the context it was given.
    const auto opened = wrapper.avformat_open_input (&made, "", nullptr, &options);
    av_dict_free (&options);

    if (opened != 0)
        return nullptr;

    if (wrapper.avformat_find_stream_info (made, nullptr) < 0)
    {
        wrapper.avformat_close_input (&made);
        return nullptr;
    }

    return made;
}

//==============================================================================
OutsideMediaFile::OutsideMediaFile (const juce::File& file)
    : stream (std::make_unique<juce::FileInputStream> (file))
{
    if (! stream->openedOk())
        return;

    io = std::make_unique<InputStreamDataReader> (*stream, true);
    format = openOutsideMedia (io->getContext());
}

OutsideMediaFile::~OutsideMediaFile()
{
    if (format != nullptr)
        ffmpegutils::AvWrapper::getInstance().avformat_close_input (&format);

    io.reset();
    stream.reset();
}

} // namespace media
