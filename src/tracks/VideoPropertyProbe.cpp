#include "tracks/VideoPropertyProbe.h"

#include "tracks/MediaInfoFile.h"
#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackPropertyTypes.h"

#include "media/OutsideMedia.h"

extern "C"
{
#include <libavformat/avformat.h>
}

#include <cmath>
#include <cstring>
#include <limits>

namespace tracks
{

namespace
{
juce::String fourCharacters (std::uint32_t tag)
{
    if (tag == 0)
        return {};

    char text[5] = { char (tag & 0xff), char ((tag >> 8) & 0xff), char ((tag >> 16) & 0xff), char ((tag >> 24) & 0xff), 0 };
    for (int i = 0; i < 4; ++i)
        if (static_cast<unsigned char> (text[i]) < 32 || static_cast<unsigned char> (text[i]) > 126)
            return {};

    return juce::String (text);
}

/** The elementary stream's object type that the MPEG-4 systems tables give a codec. */
int objectTypeOf (AVCodecID codec)
{
    switch (codec)
    {
        case AV_CODEC_ID_MPEG4: return 32;
        case AV_CODEC_ID_MPEG2VIDEO: return 97;
        case AV_CODEC_ID_MPEG1VIDEO: return 106;
        case AV_CODEC_ID_MJPEG: return 108;
        case AV_CODEC_ID_H263: return 242;
        case AV_CODEC_ID_H261: return 243;
        default: return 0;
    }
}

bool isMpeg4Family (const AVFormatContext& format)
{
    return format.iformat != nullptr && format.iformat->name != nullptr && std::strstr (format.iformat->name, "mp4") != nullptr;
}

/** The MP4 path: true when the container is MPEG-4 and has a video stream of a known size. */
bool probeMpeg4 (const juce::File& file, VideoProperties& properties)
{
    media::OutsideMediaFile opened (file);
    const auto* format = opened.getFormat();

    if (format == nullptr || ! isMpeg4Family (*format))
        return false;

    const AVStream* video = nullptr;
    for (unsigned i = 0; i < format->nb_streams && video == nullptr; ++i)
        if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO
            && (format->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0)
            video = format->streams[i];

    if (video == nullptr)
        return false;

    const auto& parameters = *video->codecpar;
    if (parameters.width <= 0 || parameters.height <= 0)
        return false;

    const auto rate = video->avg_frame_rate.den != 0 ? av_q2d (video->avg_frame_rate) : 0.0;
    properties.frameRate = std::isfinite (rate) && rate > 0.0 ? rate : 0.0;
    properties.aspectRatio = reducedAspectRatio (parameters.width, parameters.height);
    properties.resolution = juce::String (parameters.width) + "x" + juce::String (parameters.height);
    properties.colorBitDepth = "8 bits";
    properties.bitrate = static_cast<int> (juce::jlimit<std::int64_t> (0, std::numeric_limits<int>::max(), (parameters.bit_rate + 500) / 1000));

    const auto entry = fourCharacters (parameters.codec_tag);
    const auto objectType = objectTypeOf (parameters.codec_id);
    juce::String protectedFormat;
    if (entry == "encv")
        protectedFormat = parameters.codec_id == AV_CODEC_ID_H264 ? "264b" : (objectType != 0 ? "mp4v" : "");

    properties.codec = mpeg4VideoCodecName (entry, objectType, protectedFormat);
    properties.found = true;
    return true;
}

/** A text playlist names other files: nothing is read on its behalf, whatever its name. */
bool isTextPlaylist (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;

    char start[10] = {};
    const auto got = in.read (start, sizeof (start));
    const auto* text = start;
    auto size = got;
    if (size >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
    {
        text += 3;
        size -= 3;
    }
    return size >= 7 && std::memcmp (text, "#EXTM3U", 7) == 0;
}

void probeWithMediaInfo (const juce::File& file, VideoProperties& properties)
{
    if (isTextPlaylist (file))
        return;

    MediaInfoFile info (file);
    if (! info.isOpen())
        return;

    using Stream = MediaInfoFile::Stream;
    const auto width = info.get (Stream::video, "Width");
    const auto height = info.get (Stream::video, "Height");

    if (width.isNotEmpty() && height.isNotEmpty())
    {
        properties.aspectRatio = reducedAspectRatio (width.getIntValue(), height.getIntValue());
        properties.resolution = width + "x" + height;
        properties.found = true;
    }

    if (const auto codec = info.getAny (Stream::video, { "Codec/String", "Format" }); codec.isNotEmpty())
    {
        properties.codec = codec;
        properties.found = true;
    }

    if (const auto depth = info.get (Stream::video, "BitDepth/String"); depth.isNotEmpty())
        properties.colorBitDepth = depth;

    if (const auto rate = info.get (Stream::video, "FrameRate"); rate.isNotEmpty())
        properties.frameRate = rate.getDoubleValue();

    if (const auto bitrate = info.get (Stream::video, "BitRate"); bitrate.isNotEmpty())
        properties.bitrate = static_cast<int> (bitrate.getLargeIntValue() / 1000);
}
} // namespace

juce::String mpeg4VideoCodecName (const juce::String& mediaDataName, int objectType, const juce::String& protectedFormat)
{
    if (mediaDataName.isEmpty() || (mediaDataName == "encv" && protectedFormat.isEmpty()))
        return "Unknown - no media data name";

    if (mediaDataName == "avc1" || (mediaDataName == "encv" && protectedFormat == "264b"))
        return "H.264";

    if (mediaDataName == "s263")
        return "H.263";

    if (mediaDataName == "mp4v" || mediaDataName == "encv")
    {
        if (objectType == 32) return "MPEG-4";
        if (objectType >= 96 && objectType <= 101) return "MPEG-2";
        if (objectType == 106) return "MPEG-1";
        if (objectType == 108) return "JPEG";
        if (objectType == 240) return "YUV12";
        if (objectType == 242) return "H.263";
        if (objectType == 243) return "H.261";
        return {};
    }

    return mediaDataName;
}

VideoProperties probeVideoProperties (const juce::File& file)
{
    VideoProperties properties;

    if (! file.existsAsFile())
        return properties;

    if (! probeMpeg4 (file, properties))
    {
        properties = {};
        probeWithMediaInfo (file, properties);
    }

    return properties;
}

bool updateVideoPropertiesFromFile (Track& track)
{
    using namespace TrackPropertyIds;

    const auto properties = probeVideoProperties (track.getFile());
    if (! properties.found)
        return false;

    if (properties.resolution.isNotEmpty())
        track.setValue (videoResolution, lube::Value (std::in_place_type<ResolutionType>, properties.resolution));
    if (properties.codec.isNotEmpty())
        track.setValue (videoCodec, lube::Value (properties.codec));
    if (properties.aspectRatio.isNotEmpty())
        track.setValue (aspectRatio, lube::Value (std::in_place_type<AspectRatioType>, properties.aspectRatio));
    if (properties.colorBitDepth.isNotEmpty())
        track.setValue (colorBitDepth, lube::Value (std::in_place_type<ColorBitDepthType>, properties.colorBitDepth));
    if (properties.frameRate > 0.0)
        track.setValue (frameRate, lube::Value (std::in_place_type<FrameRateType>, properties.frameRate));
    if (properties.bitrate > 0)
        track.setValue (videoBitrate, lube::Value (std::in_place_type<BitRateType>, std::int32_t (properties.bitrate)));

    return true;
}

} // namespace tracks
