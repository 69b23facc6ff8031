#include "tracks/MediaInfoTagger.h"

#include "core/OutsideText.h"
#include "tracks/ArtworkExtractors.h"
#include "tracks/MediaFileInfo.h"
#include "tracks/MediaInfoFile.h"
#include "tracks/TagFiles.h"

namespace tracks
{

namespace
{
/** Base64 text of the largest picture that is decoded. */
constexpr std::size_t maximumCoverText = TagFiles::maximumPictureBytes / 3 * 4 + 4;

MediaInfoFile::Stream streamOf (MediaInfoTagger::Stream stream)
{
    switch (stream)
    {
        case MediaInfoTagger::Stream::audio: return MediaInfoFile::Stream::audio;
        case MediaInfoTagger::Stream::video: return MediaInfoFile::Stream::video;
        default: return MediaInfoFile::Stream::general;
    }
}

/** MediaInfoLib's texts of the display values changed their spelling between versions, and
    its codec values are deprecated (empty in current versions) in favour of the format's. */
juce::String displayValue (const MediaInfoFile& media, MediaInfoFile::Stream stream, const char* parameter)
{
    const juce::String slashed = juce::String (parameter).replace ("_String", "/String");

    if (juce::String (parameter) == "Codec_String")
        return media.getAny (stream, { parameter, slashed.toRawUTF8(), "Format/String", "Format" });

    return media.getAny (stream, { parameter, slashed.toRawUTF8() });
}

juce::Image artworkOf (const MediaFileInfo& info, const MediaInfoFile& media)
{
    juce::Image image;

    if (info.sampleStart == -1.0)
        image = MediaInfoTagger::decodeCover (media.get (MediaInfoFile::Stream::general, "Cover"),
                                              media.get (MediaInfoFile::Stream::general, "Cover_Data", maximumCoverText));

    if (! image.isValid())
        if (auto* extractors = ArtworkExtractors::getInstance())
            image = extractors->extract (info.mediaPath, info.sampleStart);

    return image;
}
} // namespace

juce::String MediaInfoTagger::aspectRatioText (const juce::String& displayAspectRatio)
{
    return displayAspectRatio.containsChar (':') ? displayAspectRatio : displayAspectRatio + ":1";
}

juce::Image MediaInfoTagger::decodeCover (const juce::String& cover, const juce::String& coverData)
{
    if (! cover.equalsIgnoreCase ("yes") || coverData.isEmpty())
        return {};

    // Several covers come joined by " / "; the first one counts.
    const auto first = coverData.upToFirstOccurrenceOf (" / ", false, false).trim();
    juce::MemoryOutputStream bytes;

    if (first.isEmpty() || ! juce::Base64::convertFromBase64 (bytes, first))
        return {};

    return TagFiles::decodePicture (bytes.getData(), bytes.getDataSize());
}

void MediaInfoTagger::readValues (MediaFileInfo& info, const ValueSource& value)
{
    const auto text = [&] (Stream stream, const char* parameter, juce::String& field)
    {
        if (auto found = value (stream, parameter); found.isNotEmpty())
            field = found;
    };

    const auto number = [&] (Stream stream, const char* parameter) { return core::doubleFromText (value (stream, parameter)); };

    text (Stream::general, "Album", info.album);

    if (! info.virtualTrack.isValid())
        text (Stream::general, "Title", info.title);

    if (auto performer = value (Stream::general, "Performer"); performer.isNotEmpty())
        info.artist = performer;
    else
        text (Stream::general, "Author", info.artist);

    text (Stream::general, "Comment", info.comment);
    text (Stream::general, "Genre", info.genre);

    if (auto year = value (Stream::general, "Year"); year.isNotEmpty())
        info.year = TagFiles::leadingWholeNumber (year);

    text (Stream::general, "Producer", info.producer);
    text (Stream::general, "Label", info.label);

    if (auto duration = value (Stream::audio, "Duration"); duration.isNotEmpty())
        info.duration = core::doubleFromText (duration);
    else if (auto videoDuration = value (Stream::video, "Duration"); videoDuration.isNotEmpty())
        info.duration = core::doubleFromText (videoDuration);

    if (value (Stream::audio, "SamplingRate").isNotEmpty())
        info.sampleRate = TagFiles::toInt (number (Stream::audio, "SamplingRate"));

    if (value (Stream::audio, "BitDepth").isNotEmpty())
        info.bitDepth = TagFiles::toInt (number (Stream::audio, "BitDepth"));

    if (value (Stream::audio, "BitRate").isNotEmpty())
        info.bitrate = TagFiles::toInt (number (Stream::audio, "BitRate") / 1000.0);

    const auto width = value (Stream::video, "Width");
    const auto height = value (Stream::video, "Height");

    if (width.isNotEmpty() && height.isNotEmpty())
    {
        info.videoResolution = width + "x" + height;
        info.mediaType = 1;

        if (auto aspect = value (Stream::video, "DisplayAspectRatio_String"); aspect.isNotEmpty())
            info.aspectRatio = aspectRatioText (aspect);
    }

    text (Stream::video, "Codec_String", info.videoCodec);
    text (Stream::video, "BitDepth_String", info.colorBitDepth);

    if (value (Stream::video, "FrameRate").isNotEmpty())
        info.frameRate = number (Stream::video, "FrameRate");

    if (value (Stream::video, "BitRate").isNotEmpty())
        info.videoBitrate = TagFiles::toInt (number (Stream::video, "BitRate") / 1000.0);
}

bool MediaInfoTagger::read (bool readArtwork)
{
    const MediaInfoFile media (getFile(), readArtwork);

    readValues (info, [&] (Stream stream, const char* parameter)
    {
        const auto kind = streamOf (stream);
        return juce::String (parameter).endsWith ("_String") ? displayValue (media, kind, parameter) : media.get (kind, parameter);
    });

    if (readArtwork)
        info.artwork = artworkOf (info, media);

    return true;
}

juce::Image MediaInfoTagger::readArtwork (const juce::String&)
{
    const MediaInfoFile media (getFile(), true);
    return artworkOf (info, media);
}

} // namespace tracks
