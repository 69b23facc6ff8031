#include "tracks/MediaFileInfo.h"

#include "tracks/FileType.h"
#include "tracks/M4aTagger.h"
#include "tracks/MediaInfoTagger.h"
#include "tracks/Mp3Tagger.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/WaveTagger.h"
#include "tracks/WindowsMediaTagger.h"
#include "tracks/XiphTaggers.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <limits>

namespace tracks
{

namespace
{
juce::Time creationTime (const juce::String& path, juce::Time modified)
{
    // JUCE reports the inode's change time as the creation time on Linux; the birth time is
    // what the user means, where the file system keeps one.
    struct statx status {};

    if (::statx (AT_FDCWD, path.toRawUTF8(), 0, STATX_BTIME, &status) == 0 && (status.stx_mask & STATX_BTIME) != 0)
        return juce::Time ((std::int64_t) status.stx_btime.tv_sec * 1000 + status.stx_btime.tv_nsec / 1000000);

    return modified;
}

bool isRegularFile (const juce::String& path)
{
    struct stat status {};
    return path.isNotEmpty() && ::stat (path.toRawUTF8(), &status) == 0 && S_ISREG (status.st_mode);
}
} // namespace

int fileFormatOfType (int fileType) noexcept
{
    switch (fileType)
    {
        case FileType::mp3: return 3;
        case FileType::m4a: return 5;
        case FileType::wav: return 1;
        case FileType::aiff: return 2;
        case FileType::ogg: return 7;
        case FileType::flac: return 8;
        case FileType::mp4: return 6;
        case FileType::avi: return 11;
        case FileType::mpg: return 12;
        case FileType::mkv: return 15;
        case FileType::vob: return 14;
        case FileType::flv: return 17;
        case FileType::divx: return 18;
        case FileType::mov: return 13;
        case FileType::webm: return 19;
        case FileType::wmv: return 10;
        case FileType::wma: return 9;
        case FileType::cdg: return 20;
        case FileType::jpg: return 22;
        case FileType::png: return 23;
        case FileType::bmp: return 24;
        case FileType::gif: return 25;
        default: return 0;
    }
}

int mediaTypeOfType (int fileType) noexcept
{
    switch (fileType)
    {
        case FileType::mp3:
        case FileType::m4a:
        case FileType::wav:
        case FileType::aiff:
        case FileType::ogg:
        case FileType::flac:
        case FileType::mp4:
        case FileType::wma:
            return 0;

        case FileType::avi:
        case FileType::mpg:
        case FileType::mkv:
        case FileType::vob:
        case FileType::flv:
        case FileType::divx:
        case FileType::mov:
        case FileType::webm:
        case FileType::wmv:
        case FileType::cdg:
        case FileType::jpg:
        case FileType::png:
        case FileType::bmp:
        case FileType::gif:
            return 1;

        default:
            return 2;
    }
}

std::unique_ptr<MediaTagger> createMediaTagger (int fileType, MediaFileInfo& owner)
{
    switch (fileType)
    {
        case FileType::mp3: return std::make_unique<Mp3Tagger> (owner);
        case FileType::m4a:
        case FileType::mp4: return std::make_unique<M4aTagger> (owner);
        case FileType::ogg: return std::make_unique<OggVorbisTagger> (owner);
        case FileType::flac: return std::make_unique<FlacTagger> (owner);
        case FileType::wav:
        case FileType::aiff: return std::make_unique<WaveTagger> (owner);
        case FileType::avi:
        case FileType::mpg:
        case FileType::mkv:
        case FileType::vob:
        case FileType::flv:
        case FileType::divx:
        case FileType::mov:
        case FileType::webm:
        case FileType::cdg:
        case FileType::jpg:
        case FileType::png:
        case FileType::bmp:
        case FileType::gif: return std::make_unique<MediaInfoTagger> (owner);
        case FileType::wmv:
        case FileType::wma: return std::make_unique<WindowsMediaTagger> (owner);
        default: return std::make_unique<UnsupportedMediaTagger> (owner);
    }
}

//==============================================================================
MediaFileInfo::MediaFileInfo (const juce::String& filePath, bool readArtwork)
    : mediaPath (filePath), path (filePath), gain (std::numeric_limits<float>::quiet_NaN())
{
    if (isVirtualTrackFile (filePath))
    {
        if (juce::File::isAbsolutePath (filePath))
            virtualTrack.read (juce::File (filePath));

        mediaPath = virtualTrack.isValid() ? virtualTrack.getAudioPath() : juce::String();
    }

    open (readArtwork);
}

MediaFileInfo::MediaFileInfo (const juce::String& filePath)
    : mediaPath (filePath), path (filePath), gain (std::numeric_limits<float>::quiet_NaN())
{
    if (isVirtualTrackFile (filePath))
    {
        if (juce::File::isAbsolutePath (filePath))
            virtualTrack.read (juce::File (filePath));

        mediaPath = virtualTrack.isValid() ? virtualTrack.getVideoPath() : juce::String();

        if (virtualTrack.isValid())
            sampleStart = virtualTrack.getVideoStart() * virtualTrack.getTempoRatio();
    }

    fileType = fileTypeFromPath (mediaPath);
}

MediaFileInfo::~MediaFileInfo() = default;

void MediaFileInfo::reset()
{
    tagger.reset();
    title = artist = album = genre = comment = {};
    year = rating = trackNumber = disc = playCount = 0;
    bpm = 0.0;
    remixer = producer = label = key = grouping = albumArtist = mixName = originalArtist = {};
    releaseDate = dateCreated = dateModified = juce::Time (0);
    fileFormat = bitrate = bitDepth = 0;
    videoResolution = videoCodec = aspectRatio = colorBitDepth = {};
    mediaType = 2;
    frameRate = 0.0;
    videoBitrate = 0;
    fileName = {};
    size = 0;
    sampleRate = 0;
    channelMode = mpegVersion = {};
    duration = 0.0;
    fileType = 0;
    sampleStart = -1.0;
    gain = std::numeric_limits<float>::quiet_NaN();
}

void MediaFileInfo::open (bool readArtwork)
{
    reset();

    fileType = fileTypeFromPath (mediaPath);
    mediaType = mediaTypeOfType (fileType);
    fileFormat = fileFormatOfType (fileType);

    fileName = mediaPath.substring (mediaPath.lastIndexOfAnyOf ("/\\") + 1);
    title = fileName.containsChar ('.') ? fileName.upToLastOccurrenceOf (".", false, false) : fileName;

    if (! isRegularFile (mediaPath) || ! juce::File::isAbsolutePath (mediaPath))
        return;

    const juce::File file (mediaPath);
    dateModified = file.getLastModificationTime();
    dateCreated = creationTime (mediaPath, dateModified);
    size = file.getSize();

    tagger = createMediaTagger (fileType, *this);
    tagger->read (readArtwork);

    if (virtualTrack.isValid())
        title = virtualTrack.getName();
}

void MediaFileInfo::setWriteThrough (bool on)
{
    writeThrough = on && ! isVirtualTrackFile (path);
}

template <typename Store, typename Write>
bool MediaFileInfo::storeAndWrite (Store&& store, Write&& write)
{
    store();

    if (! writeThrough)
        return true;

    return tagger != nullptr && write (*tagger);
}

#define ZINDO_MEDIA_SETTER(name, Type, field)                                                  \
    bool MediaFileInfo::name (Type value)                                                      \
    {                                                                                          \
        return storeAndWrite ([&] { field = value; }, [&] (MediaTagger& t) { return t.name (value); }); \
    }

ZINDO_MEDIA_SETTER (setTitle, const juce::String&, title)
ZINDO_MEDIA_SETTER (setArtist, const juce::String&, artist)
ZINDO_MEDIA_SETTER (setAlbum, const juce::String&, album)
ZINDO_MEDIA_SETTER (setGenre, const juce::String&, genre)
ZINDO_MEDIA_SETTER (setComment, const juce::String&, comment)
ZINDO_MEDIA_SETTER (setYear, int, year)
ZINDO_MEDIA_SETTER (setBpm, double, bpm)
ZINDO_MEDIA_SETTER (setTrackNumber, int, trackNumber)
ZINDO_MEDIA_SETTER (setRemixer, const juce::String&, remixer)
ZINDO_MEDIA_SETTER (setProducer, const juce::String&, producer)
ZINDO_MEDIA_SETTER (setLabel, const juce::String&, label)
ZINDO_MEDIA_SETTER (setKey, const juce::String&, key)
ZINDO_MEDIA_SETTER (setGrouping, const juce::String&, grouping)
ZINDO_MEDIA_SETTER (setAlbumArtist, const juce::String&, albumArtist)
ZINDO_MEDIA_SETTER (setDisc, std::int16_t, disc)
ZINDO_MEDIA_SETTER (setMixName, const juce::String&, mixName)
ZINDO_MEDIA_SETTER (setOriginalArtist, const juce::String&, originalArtist)
ZINDO_MEDIA_SETTER (setGain, float, gain)
ZINDO_MEDIA_SETTER (setPlayCount, int, playCount)

#undef ZINDO_MEDIA_SETTER

bool MediaFileInfo::setRating (int newRating)
{
    if ((unsigned int) newRating > 255u)
        return false;

    return storeAndWrite ([&] { rating = newRating; }, [&] (MediaTagger& t) { return t.setRating (newRating); });
}

bool MediaFileInfo::setValues (const PropertyMap& values)
{
    using namespace PropertyValues;
    namespace ids = TrackPropertyIds;

    title = text (values, ids::name);
    artist = text (values, ids::artist);
    album = text (values, ids::album);
    genre = text (values, ids::genre);
    comment = text (values, ids::comments);
    year = wholeNumber (values, ids::year);
    rating = wholeNumber (values, ids::rating) & 0xff;
    playCount = wholeNumber (values, ids::counter);
    bpm = number (values, ids::bpm);
    trackNumber = wholeNumber (values, ids::track);
    remixer = text (values, ids::remixedBy);
    producer = text (values, ids::producer);
    label = text (values, ids::label);
    key = text (values, ids::key);
    grouping = text (values, ids::grouping);
    albumArtist = text (values, ids::albumArtist);
    disc = (std::int16_t) wholeNumber (values, ids::disc);
    mixName = text (values, ids::mixName);
    originalArtist = text (values, ids::originalArtist);
    gain = PropertyValues::gain (values, ids::gainDb);

    if (! writeThrough)
        return true;

    return tagger != nullptr && tagger->writeAll (values);
}

bool MediaFileInfo::canWrite (lube::Id property) const
{
    return isPropertyWritable (fileType, property);
}

bool MediaFileInfo::canWriteFile (const juce::String& filePath, lube::Id property)
{
    return isPropertyWritable (fileTypeFromPath (filePath), property);
}

juce::Image MediaFileInfo::readArtworkOfFile (const juce::String& filePath, const juce::String& description)
{
    MediaFileInfo info (filePath);

    switch (info.fileType)
    {
        case FileType::mp3:
            return Mp3Tagger (info).readArtwork (description);

        case FileType::m4a:
            return M4aTagger (info).readArtwork (description);

        case FileType::ogg:
            return OggVorbisTagger (info).readArtwork (description);

        case FileType::flac:
            return FlacTagger (info).readArtwork (description);

        case FileType::mp4:
        case FileType::avi:
        case FileType::mpg:
        case FileType::mkv:
        case FileType::vob:
        case FileType::flv:
        case FileType::divx:
        case FileType::mov:
        case FileType::webm:
        case FileType::jpg:
        case FileType::png:
        case FileType::bmp:
        case FileType::gif:
            return MediaInfoTagger (info).readArtwork (description);

        case FileType::wmv:
        case FileType::wma:
        case FileType::cdg:
            return WindowsMediaTagger (info).readArtwork (description);

        default:
            return {};
    }
}

} // namespace tracks
