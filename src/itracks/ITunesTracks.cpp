#include "itracks/ITunesTracks.h"

#include "tracks/ArtworkObject.h"
#include "tracks/FileTrack.h"
#include "tracks/MediaFileInfo.h"
#include "tracks/TempoTypes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackPropertyTypes.h"
#include "tracks/list/TrackColumns.h"

#include "lube/Columns.h"
#include "lube/types/NumericTypes.h"
#include "lube/types/ObjectType.h"
#include "lube/types/StringTypes.h"
#include "lube/types/TimeTypes.h"
#include "stuff/RatingType.h"

namespace itracks
{

using namespace tracks::TrackPropertyIds;

ITunesCollectionTrack::ITunesCollectionTrack (stuff::Rows* owner, const core::Ref<ITunesTrackModel>& m) : Track (owner), model (m)
{
    addPropertyListener (this);
}

ITunesCollectionTrack::~ITunesCollectionTrack() { removePropertyListener (this); }

lube::Id ITunesCollectionTrack::getId() const { return lube::Id (model->persistentId); }

bool ITunesCollectionTrack::makeValue (lube::Id property, lube::Value& v) const
{
    const auto& m = *model;
    const auto text = [&v] (const juce::String& s) { v.set<lube::LimitedInsensitiveStringType> (s); };

    switch (property.getValue())
    {
        case name.getValue():         text (m.title); break;
        case artist.getValue():       text (m.artist); break;
        case albumArtist.getValue():  text (m.albumArtist); break;
        case producer.getValue():     text (m.producer); break;
        case album.getValue():        text (m.album); break;
        case genre.getValue():        v.set<tracks::GenreType> (m.genre); break;
        case comments.getValue():     v.set<lube::LimitedTextType> (m.comments); break;
        case size.getValue():         v.set<lube::BytesType> (std::int64_t (m.size)); break;
        case track.getValue():        v.set<tracks::TrackIndexType> (std::int32_t (m.trackNumber)); break;
        case disc.getValue():         v.set<tracks::DiscType> (static_cast<std::int16_t> (juce::jlimit (-32768, 32767, m.discNumber))); break;
        case bpm.getValue():          v.set<tracks::TempoType> (m.bpm); break;
        case rating.getValue():       v.set<stuff::RatingType> (std::int32_t (m.rating)); break;
        case duration.getValue():     v.set<lube::RelativeTimeType> (m.duration); break;
        case fileType.getValue():     v.set<tracks::FileFormatType> (std::int32_t (m.fileFormat)); break;
        case year.getValue():         v.set<tracks::YearType> (std::int32_t (m.year)); break;
        case grouping.getValue():     text (m.group); break;
        case dateReleased.getValue(): v.set<lube::DateType> (m.released.value_or (juce::Time())); break;
        case sampleRate.getValue():   v.set<lube::SampleRateType> (m.sampleRate); break;
        case bitrate.getValue():      v.set<tracks::BitRateType> (std::int32_t (m.bitrate)); break;
        case fullpath.getValue():     v.set<tracks::FilePathType> (m.fullPath); break;
        case fileName.getValue():     v.set<lube::StringType> (m.fileName); break;
        case dateCreated.getValue():  v.set<lube::DateAndTimeType> (m.created.value_or (juce::Time())); break;
        case mediaType.getValue():    v.set<tracks::MediaTypeType> (std::int32_t (m.type)); break;
        default: return false;
    }

    return true;
}

const lube::Value& ITunesCollectionTrack::getValue (lube::Id property) const
{
    if (property == status)
        return getIdValue();

    if (property == artwork)
        return artworkValue.isDefined() ? artworkValue : getRowsValue (property);

    const auto id = property.getValue();

    if (id > lastField)
        return getRowsValue (property);

    // Most rows of a large library are never shown: their values are made on first need.
    if (made == nullptr)
        made = std::make_unique<std::array<lube::Value, lastField + 1>>();

    auto& slot = (*made)[static_cast<std::size_t> (id)];

    if (! slot.isDefined() && ! makeValue (property, slot))
        return getRowsValue (property);

    return slot;
}

lube::Value ITunesCollectionTrack::copyValue (lube::Id property) const
{
    lube::Value value;
    if (property != status && property != artwork && makeValue (property, value))
        return value;
    return getValue (property);
}

const lube::Value* ITunesCollectionTrack::findReadyValue (lube::Id property) const
{
    if (property == status || property == artwork || property.getValue() > lastField)
        return &getValue (property);

    if (made != nullptr && (*made)[static_cast<std::size_t> (property.getValue())].isDefined())
        return &(*made)[static_cast<std::size_t> (property.getValue())];

    return nullptr;
}

void ITunesCollectionTrack::setArtwork (const lube::Value& newArtwork)
{
    artworkLoaded = true;
    artworkValue = newArtwork;
    notifyValueChanged (artwork, artworkValue);
}

void ITunesCollectionTrack::getArtwork (lube::Value& shown) const
{
    if (! artworkLoaded)
    {
        artworkLoaded = true;

        // Most locations of a Windows library name no file here: only a file that exists is
        // handed to the tag readers, so that a missing one costs nothing and says nothing.
        const auto file = getFile();
        const auto picture = file.existsAsFile() ? tracks::MediaFileInfo::readArtworkOfFile (file.getFullPathName(), {})
                                                 : juce::Image();
        if (picture.isValid())
            const_cast<ITunesCollectionTrack*> (this)->setArtwork (
                lube::Value (std::in_place_type<lube::ObjectRefType<tracks::ArtworkObject>>, tracks::makeArtworkThumbnail (picture)));
    }

    Track::getArtwork (shown);
}

void ITunesCollectionTrack::propertyChanged (lube::DynamicPropertyContainer*, const juce::String& propertyName)
{
    if (propertyName == "playing")
        setStatusValue (playingKind, 0.0f);
}

void ITunesCollectionTrack::propertyRemoved (lube::DynamicPropertyContainer*, const juce::String& propertyName)
{
    if (propertyName == "playing")
        clearStatusFlag (playingKind);
}

//==============================================================================
ITunesPlaylistTrack::ITunesPlaylistTrack (stuff::Rows* owner, const core::Ref<ITunesTrackModel>& m, std::uint64_t id, std::int64_t pos)
    : ITunesCollectionTrack (owner, m), rowId (id), position (pos)
{
    positionValue.set<lube::Int64Type> (position);
}

const lube::Value& ITunesPlaylistTrack::getValue (lube::Id property) const
{
    return property == trackNo ? positionValue : ITunesCollectionTrack::getValue (property);
}

lube::Value ITunesPlaylistTrack::copyValue (lube::Id property) const
{
    return property == trackNo ? positionValue : ITunesCollectionTrack::copyValue (property);
}

const lube::Value* ITunesPlaylistTrack::findReadyValue (lube::Id property) const
{
    return property == trackNo ? &positionValue : ITunesCollectionTrack::findReadyValue (property);
}

//==============================================================================
namespace
{
void fillITunesColumns (lube::Columns& columns, bool withPosition)
{
    static constexpr std::uint64_t order[] = { 1, 2, 3, 29, 13, 4, 5, 6, 24, 11, 30, 10, 8, 26, 18, 7, 17, 34, 25, 19, 20, 23, 21, 27, 28, 37 };

    if (withPosition)
        columns.addColumn (trackNo, tracks::getTrackPropertyPrototype (trackNo));

    // A row without a picture answers the empty artwork, as the collection's rows do.
    const lube::Value noArtwork (std::in_place_type<lube::ObjectRefType<tracks::ArtworkObject>>,
                                 core::Ref<tracks::ArtworkObject> (new tracks::ArtworkObject()));

    for (const auto id : order)
        columns.addColumn (lube::Id (id), id == artwork.getValue() ? noArtwork : tracks::getTrackPropertyPrototype (lube::Id (id)));

    if (auto column = columns.getColumn (artwork))
        column->setFlag (true);
}
} // namespace

ITunesCollectionTracks::ITunesCollectionTracks (stuff::Node* node) : Tracks (node) {}

void ITunesCollectionTracks::addTrack (const core::Ref<ITunesTrackModel>& model)
{
    Tracks::addTrack (core::Ref<stuff::Row> (new ITunesCollectionTrack (this, model)));
}

void ITunesCollectionTracks::takeTracks (const std::vector<core::Ref<ITunesTrackModel>>& models)
{
    for (const auto& model : models)
        addTrack (model);
}

void ITunesCollectionTracks::fillColumns (lube::Columns& columns) { fillITunesColumns (columns, false); }

void ITunesCollectionTracks::getNames (juce::String& plural, juce::String& singular) const
{
    plural = "Tracks";
    singular = "Track";
}

ITunesPlaylistTracks::ITunesPlaylistTracks (stuff::Node* node, const core::Ref<ITunesPlaylistModel>& model) : Tracks (node), playlist (model)
{
    fill();
}

void ITunesPlaylistTracks::fill()
{
    const auto count = playlist->tracks.size();
    const auto first = static_cast<std::uint64_t> (playlist->playlistId);

    for (std::size_t i = 0; i < count; ++i)
        addTrack (core::Ref<stuff::Row> (
            new ITunesPlaylistTrack (this, playlist->tracks[i], first + i + 1, static_cast<std::int64_t> (i + 1))));
}

void ITunesPlaylistTracks::fillColumns (lube::Columns& columns) { fillITunesColumns (columns, true); }

void ITunesPlaylistTracks::getNames (juce::String& plural, juce::String& singular) const
{
    plural = "Tracks";
    singular = "Track";
}

} // namespace itracks
