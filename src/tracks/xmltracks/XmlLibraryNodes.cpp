#include "tracks/xmltracks/XmlLibraryNodes.h"

#include "tracks/KeyType.h"
#include "tracks/TempoTypes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackPropertyTypes.h"
#include "tracks/VideoPropertyProbe.h"

#include "lube/types/NumericTypes.h"
#include "lube/types/StringTypes.h"
#include "lube/types/TimeTypes.h"
#include "stuff/RatingType.h"

namespace tracks
{

using namespace TrackPropertyIds;

namespace
{
const std::vector<std::uint64_t>& traktorCollectionColumns()
{
    static const std::vector<std::uint64_t> order { 1,  2,  3,  4,  29, 32, 13, 17, 23, 5,  18, 24, 30, 16, 26, 11, 7,  10, 21, 22,
                                                    34, 19, 6,  9,  8,  20, 12, 15, 14, 31, 27, 28, 36, 39, 38, 40, 41, 42, 37 };
    return order;
}

const std::vector<std::uint64_t>& traktorPlaylistColumns()
{
    static const std::vector<std::uint64_t> order { 47, 1, 2, 3, 4, 5, 18, 26, 11, 7, 10, 21, 19, 6, 9, 8, 20, 12, 15, 14, 31, 27, 28 };
    return order;
}

const std::vector<std::uint64_t>& vdjCollectionColumns()
{
    static const std::vector<std::uint64_t> order { 1,  2,  3,  4,  32, 13, 17, 29, 12, 5,  18, 24, 26, 11, 7,  30, 10, 21, 34, 22,
                                                    19, 25, 6,  9,  8,  20, 23, 15, 16, 14, 31, 27, 28, 36, 39, 38, 40, 41, 42, 37 };
    return order;
}

const std::vector<std::uint64_t>& vdjPlaylistColumns()
{
    static const std::vector<std::uint64_t> order { 47, 1, 2, 3, 4, 5, 18, 26, 7, 10, 21, 19, 6, 9, 8, 20, 15, 27, 28 };
    return order;
}
} // namespace

//==============================================================================
XmlCollectionTrack::XmlCollectionTrack (stuff::Rows* owner, const core::Ref<XmlTrackModel>& trackModel)
    : XmlCollectionTrack (owner, trackModel, true)
{
}

XmlCollectionTrack::XmlCollectionTrack (stuff::Rows* owner, const core::Ref<XmlTrackModel>& trackModel, bool readVideo)
    : LibraryTrackRow (owner), model (trackModel)
{

    if (readVideo && model->video)
    {
        updateVideoPropertiesFromFile (*this);
        if (const auto& resolution = getValue (videoResolution); ! resolution.isDefined() || resolution.toString().isEmpty())
            model->video = false;
    }

    lube::Value type;
    type.set<MediaTypeType> (std::int32_t (model->video ? 1 : 0));
    LibraryTrackRow::doSetValue (mediaType, type);
}

XmlCollectionTrack::~XmlCollectionTrack() = default;

const BeatGridBase& XmlCollectionTrack::getBeatGrid() const
{
    if (grid == nullptr)
        grid = model->makeBeatGrid();
    return *grid;
}

core::Ref<CueLoops> XmlCollectionTrack::getCueLoops() const
{
    if (! cuesMade)
    {
        cuesMade = true;
        cues = new CueLoops();
        model->fillCueLoops (*cues);
    }
    return cues;
}

void XmlCollectionTrack::releaseCopiedTrack()
{
    releaseMadeValues();
    model->comments = juce::String();
    std::vector<XmlCueRecord>().swap (model->cues);
    grid.reset();
    cuesMade = true;
    cues = nullptr;
}

bool XmlCollectionTrack::makeValue (lube::Id property, lube::Value& v) const
{
    const auto& m = *model;
    const auto text = [&v] (const juce::String& s) { v.set<lube::LimitedInsensitiveStringType> (s); };

    switch (property.getValue())
    {
        case name.getValue():         text (m.title); break;
        case artist.getValue():       text (m.artist); break;
        case album.getValue():        text (m.album); break;
        case genre.getValue():        v.set<GenreType> (m.genre); break;
        case comments.getValue():     v.set<lube::LimitedTextType> (m.comments); break;
        case year.getValue():         v.set<YearType> (std::int32_t (m.year)); break;
        case rating.getValue():       v.set<stuff::RatingType> (std::int32_t (m.rating)); break;
        case counter.getValue():      v.set<PlayCountType> (std::int32_t (m.playCount)); break;
        case bpm.getValue():          v.set<TempoType> (m.bpm); break;
        case track.getValue():        v.set<TrackIndexType> (std::int32_t (m.trackNumber)); break;
        case remixedBy.getValue():    text (m.remixer); break;
        case producer.getValue():     text (m.producer); break;
        case label.getValue():        text (m.label); break;
        case key.getValue():          v.set<KeyType> (m.key); break;
        case gainDb.getValue():
            if (! m.gain)
                return false;
            v.set<GainType> (*m.gain);
            break;
        case fileType.getValue():     v.set<FileFormatType> (std::int32_t (m.fileType)); break;
        case bitrate.getValue():      v.set<BitRateType> (std::int32_t (m.bitrate)); break;
        case fullpath.getValue():     v.set<FilePathType> (m.fullPath); break;
        case dateCreated.getValue():  v.set<lube::DateAndTimeType> (m.importDate.value_or (juce::Time())); break;
        case fileName.getValue():     v.set<lube::StringType> (m.fileName); break;
        case size.getValue():         v.set<lube::BytesType> (std::int64_t (m.size)); break;
        case duration.getValue():     v.set<lube::RelativeTimeType> (m.duration); break;
        case mixName.getValue():      text (m.mix); break;
        default: return false;
    }

    return true;
}

XmlPlaylistTrack::XmlPlaylistTrack (stuff::Rows* owner, const core::Ref<XmlTrackModel>& trackModel, std::uint64_t id, std::int64_t position)
    : XmlCollectionTrack (owner, trackModel, false), rowId (id)
{
    positionValue.set<lube::Int64Type> (position);
}

const lube::Value& XmlPlaylistTrack::getValue (lube::Id property) const
{
    if (property == trackNo)
        return positionValue;
    if (property == gainDb || property == fileName || isVideoProperty (property))
        return getRowsValue (property);
    return XmlCollectionTrack::getValue (property);
}

//==============================================================================
void XmlCollectionTracks::addTrack (const core::Ref<XmlTrackModel>& model)
{
    Tracks::addTrack (core::Ref<stuff::Row> (new XmlCollectionTrack (this, model)));
}

void XmlCollectionTracks::getNames (juce::String& plural, juce::String& singular) const
{
    plural = "Tracks";
    singular = "Track";
}

XmlPlaylistTracks::XmlPlaylistTracks (stuff::Node* node, const core::Ref<XmlPlaylistModel>& model, std::vector<std::uint64_t> columnOrder)
    : Tracks (node), playlist (model), order (std::move (columnOrder))
{
    const auto first = static_cast<std::uint64_t> (playlist->id);
    for (std::size_t i = 0; i < playlist->tracks.size(); ++i)
        Tracks::addTrack (core::Ref<stuff::Row> (
            new XmlPlaylistTrack (this, playlist->tracks[i], first + i + 1, static_cast<std::int64_t> (i + 1))));
}

void XmlPlaylistTracks::getNames (juce::String& plural, juce::String& singular) const
{
    plural = "Tracks";
    singular = "Track";
}

TraktorCollectionTracks::TraktorCollectionTracks (stuff::Node* node) : XmlCollectionTracks (node, traktorCollectionColumns()) {}
TraktorPlaylistTracks::TraktorPlaylistTracks (stuff::Node* node, const core::Ref<XmlPlaylistModel>& playlist)
    : XmlPlaylistTracks (node, playlist, traktorPlaylistColumns())
{
}
VdjCollectionTracks::VdjCollectionTracks (stuff::Node* node) : XmlCollectionTracks (node, vdjCollectionColumns()) {}
VdjPlaylistTracks::VdjPlaylistTracks (stuff::Node* node, const core::Ref<XmlPlaylistModel>& playlist)
    : XmlPlaylistTracks (node, playlist, vdjPlaylistColumns())
{
}

//==============================================================================
void TraktorRootNode::populate() { populateLibraryRoot<TraktorFamily> (*this); }
void TraktorRootNode::childrenUnloaded() { unloadLibraryRoot<TraktorFamily> (*this); }
void VdjRootNode::populate() { populateLibraryRoot<VdjFamily> (*this); }
void VdjRootNode::childrenUnloaded() { unloadLibraryRoot<VdjFamily> (*this); }

} // namespace tracks
