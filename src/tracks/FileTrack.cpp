#include "tracks/FileTrack.h"

#include "tracks/ArtworkObject.h"
#include "tracks/KeyType.h"
#include "tracks/TempoTypes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackPropertyTypes.h"

#include "lube/types/ObjectType.h"
#include "lube/types/StringTypes.h"
#include "lube/types/TimeTypes.h"
#include "stuff/RatingType.h"

#include <cmath>

namespace tracks
{

using namespace TrackPropertyIds;

FileTrack::FileTrack (stuff::Rows* owner, const juce::File& f)
    : Track (owner), file (f), info (f.getFullPathName(), false)
{
}

FileTrack::~FileTrack() = default;

std::uint64_t FileTrack::hashPath (const juce::String& path) noexcept
{
    std::uint64_t hash = 0;

    for (auto p = path.getCharPointer(); ! p.isEmpty();)
        hash = hash * 101u + static_cast<std::uint64_t> (static_cast<std::uint32_t> (p.getAndAdvance()));

    return hash;
}

lube::Id FileTrack::getId() const
{
    return lube::Id (hashPath (file.getFullPathName()));
}

void FileTrack::getDisplayText (juce::String& text) const
{
    text = file.getFileNameWithoutExtension();
}

const lube::Value& FileTrack::getValue (lube::Id property) const
{
    const auto id = property.getValue();

    if (id == status.getValue())
        return getIdValue();

    if (id == artwork.getValue())
        return artworkValue.isDefined() ? artworkValue : getRowsValue (property);

    if (id == artworkStatus.getValue() || id == videoTrackMeta.getValue() || id == videoTrackId.getValue()
        || id == isRecording.getValue() || id == recordedSessionPath.getValue() || id == cloudProperties.getValue())
        return getRowsValue (property);

    // Only ids up to the last cached one name a field of the file (0 falls to the switch's
    // default). The slot is taken with a bounds check all the same, so that an id added to the
    // switch beyond the cache cannot reach past it.
    if (id > lastCachedId)
        return getUndefinedValue();

    auto& v = cache.at (static_cast<size_t> (id));
    const auto text = [&v] (const juce::String& s) { v.set<lube::LimitedInsensitiveStringType> (s); };
    const auto seconds = [&v] (double ms) { v.set<lube::RelativeTimeType> (ms / 1000.0); };

    switch (id)
    {
        case name.getValue():           text (info.title); break;
        case artist.getValue():         text (info.artist); break;
        case album.getValue():          text (info.album); break;
        case genre.getValue():          v.set<GenreType> (info.genre); break;
        case comments.getValue():       v.set<lube::LimitedTextType> (info.comment); break;
        case year.getValue():           v.set<YearType> (std::int32_t (info.year)); break;
        case rating.getValue():         v.set<stuff::RatingType> (std::int32_t (info.rating)); break;
        case counter.getValue():        v.set<PlayCountType> (std::int32_t (info.playCount)); break;
        case bpm.getValue():            v.set<TempoType> (info.bpm); break;
        case track.getValue():          v.set<TrackIndexType> (std::int32_t (info.trackNumber)); break;
        case remixedBy.getValue():      text (info.remixer); break;
        case producer.getValue():       text (info.producer); break;
        case label.getValue():          text (info.label); break;
        case key.getValue():            v.set<KeyType> (info.key); break;
        case gainDb.getValue():         v.set<GainType> (info.gain); break;
        case grouping.getValue():       text (info.grouping); break;
        case fileType.getValue():       v.set<FileFormatType> (std::int32_t (info.fileFormat)); break;
        case bitrate.getValue():        v.set<BitRateType> (std::int32_t (info.bitrate)); break;
        case fullpath.getValue():       v.set<FilePathType> (info.path); break;
        case dateCreated.getValue():    v.set<lube::DateAndTimeType> (info.dateCreated); break;
        case dateModified.getValue():   v.set<lube::DateAndTimeType> (info.dateModified); break;
        case fileName.getValue():       v.set<lube::StringType> (info.fileName); break;
        case size.getValue():           v.set<lube::BytesType> (std::int64_t (info.size)); break;
        case sampleRate.getValue():     v.set<lube::SampleRateType> (double (info.sampleRate)); break;
        case duration.getValue():
        case originalDuration.getValue(): seconds (info.duration); break;
        case albumArtist.getValue():    text (info.albumArtist); break;
        case disc.getValue():           v.set<DiscType> (std::int16_t (info.disc)); break;
        case mixName.getValue():        text (info.mixName); break;
        case originalArtist.getValue(): text (info.originalArtist); break;
        case bitdepth.getValue():       v.set<BitDepthType> (std::uint32_t (info.bitDepth)); break;
        case dateReleased.getValue():   v.set<lube::DateType> (info.releaseDate); break;
        case videoResolution.getValue(): v.set<ResolutionType> (info.videoResolution); break;
        case mediaType.getValue():      v.set<MediaTypeType> (std::int32_t (info.mediaType)); break;
        case videoCodec.getValue():     text (info.videoCodec); break;
        case aspectRatio.getValue():    v.set<AspectRatioType> (info.aspectRatio); break;
        case colorBitDepth.getValue():  v.set<ColorBitDepthType> (info.colorBitDepth); break;
        case frameRate.getValue():      v.set<FrameRateType> (info.frameRate); break;
        case videoBitrate.getValue():   v.set<BitRateType> (std::int32_t (info.videoBitrate)); break;
        case sampleStart.getValue():    seconds (info.sampleStart); break;
        default:                        return getUndefinedValue();
    }

    return v;
}

bool FileTrack::doSetValue (lube::Id property, const lube::Value& value)
{
    // Texts keep their exact content (a key stays in its stored notation); other values give
    // their display text.
    const auto asText = [&value] {
        return dynamic_cast<const lube::StringType*> (&value.getType()) != nullptr ? value.getString() : value.toString();
    };
    const auto asInt = [&value] { return static_cast<int> (value.toDouble()); };

    switch (property.getValue())
    {
        case name.getValue():      return info.setTitle (asText());
        case artist.getValue():    return info.setArtist (asText());
        case album.getValue():     return info.setAlbum (asText());
        case genre.getValue():     return info.setGenre (asText());
        case comments.getValue():  return info.setComment (asText());
        case year.getValue():      return info.setYear (asInt());
        case rating.getValue():    return info.setRating (asInt());
        case bpm.getValue():       return info.setBpm (std::nearbyint (value.toDouble()));
        case track.getValue():     return info.setTrackNumber (asInt());
        case remixedBy.getValue(): return info.setRemixer (asText());
        case producer.getValue():  return info.setProducer (asText());
        case label.getValue():     return info.setLabel (asText());
        case key.getValue():       return info.setKey (asText());
        case grouping.getValue():  return info.setGrouping (asText());
        default:                   return false;
    }
}

void FileTrack::setArtwork (const lube::Value& newArtwork)
{
    artworkValue = newArtwork;
    notifyValueChanged (artwork, artworkValue);
}

core::Ref<ArtworkObject> makeArtworkThumbnail (const juce::String& path)
{
    return makeArtworkThumbnail (MediaFileInfo::readArtworkOfFile (path, {}));
}

core::Ref<ArtworkObject> makeArtworkThumbnail (const juce::Image& image)
{
    if (! image.isValid() || image.getHeight() <= 0)
        return core::Ref<ArtworkObject> (new ArtworkObject());

    const double ratio = static_cast<double> (image.getWidth()) / image.getHeight();
    const auto widthAt100 = static_cast<int> (ratio * 100.0);
    const int width = widthAt100 > 100 ? 100 : widthAt100;
    const int height = widthAt100 > 100 ? static_cast<int> (100.0 / ratio) : 100;

    return core::Ref<ArtworkObject> (new ArtworkObject (
        image.rescaled (juce::jmax (1, width), juce::jmax (1, height), juce::Graphics::mediumResamplingQuality)));
}

} // namespace tracks
