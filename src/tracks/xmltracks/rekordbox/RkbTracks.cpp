#include "tracks/xmltracks/rekordbox/RkbTracks.h"

#include "tracks/KeyType.h"
#include "tracks/TempoTypes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackPropertyTypes.h"

#include "lube/types/NumericTypes.h"
#include "lube/types/StringTypes.h"
#include "lube/types/TimeTypes.h"
#include "stuff/RatingType.h"

namespace tracks
{

using namespace TrackPropertyIds;


RkbCollectionTrack::RkbCollectionTrack (stuff::Rows* owner, const core::Ref<RkbTrackModel>& trackModel)
    : LibraryTrackRow (owner), model (trackModel)
{
}

RkbCollectionTrack::~RkbCollectionTrack() = default;

const BeatGridBase& RkbCollectionTrack::getBeatGrid() const
{
    if (grid == nullptr)
        grid = model->makeBeatGrid();
    return *grid;
}

core::Ref<CueLoops> RkbCollectionTrack::getCueLoops() const
{
    if (! cuesMade)
    {
        cuesMade = true;
        cues = new CueLoops();
        model->fillCueLoops (*cues);
    }
    return cues;
}

void RkbCollectionTrack::releaseCopiedTrack()
{
    releaseMadeValues();
    model->comments = juce::String();
    std::vector<RkbTempoEntry>().swap (model->tempos);
    std::vector<RkbMarkEntry>().swap (model->marks);
    grid.reset();
    cuesMade = true;
    cues = nullptr;
}

bool RkbCollectionTrack::makeValue (lube::Id property, lube::Value& v) const
{
    const auto& m = *model;
    const auto text = [&v] (const juce::String& s) { v.set<lube::LimitedInsensitiveStringType> (s); };

    switch (property.getValue())
    {
        case name.getValue():         text (m.name); break;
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
        case producer.getValue():     text (m.composer); break;
        case label.getValue():        text (m.label); break;
        case key.getValue():          v.set<KeyType> (m.key); break;
        case grouping.getValue():     text (m.grouping); break;
        case fileType.getValue():
            if (m.kindIsLast)
                text (m.kind);
            else
                v.set<FileFormatType> (std::int32_t (m.fileFormat));
            break;
        case bitrate.getValue():      v.set<BitRateType> (std::int32_t (m.bitrate)); break;
        case fullpath.getValue():     v.set<FilePathType> (m.location); break;
        case dateCreated.getValue():  v.set<lube::DateAndTimeType> (m.dateAdded.value_or (juce::Time())); break;
        case fileName.getValue():     v.set<lube::StringType> (m.fileName); break;
        case size.getValue():         v.set<lube::BytesType> (std::int64_t (m.size)); break;
        case sampleRate.getValue():   v.set<lube::SampleRateType> (m.sampleRate); break;
        case duration.getValue():     v.set<lube::RelativeTimeType> (static_cast<double> (m.duration)); break;
        case disc.getValue():         v.set<DiscType> (static_cast<std::int16_t> (juce::jlimit (-32768, 32767, m.disc))); break;
        case mixName.getValue():      text (m.mix); break;
        default: return false;
    }

    return true;
}

} // namespace tracks
