#include "tracks/xmltracks/rekordbox/RkbNodes.h"

#include "tracks/ArtworkObject.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/list/TrackColumns.h"

#include "lube/Columns.h"
#include "lube/types/NumericTypes.h"
#include "lube/types/ObjectType.h"
#include "stuff/Questions.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tracks
{

using namespace TrackPropertyIds;

namespace
{
void fillRekordboxColumns (lube::Columns& columns, bool withPosition)
{
    std::vector<std::uint64_t> order { 1,  2,  3,  13, 4,  5,  6,  24, 11, 30, 10, 8,  26, 18, 7,  17, 15,
                                       12, 14, 31, 25, 19, 20, 23, 21, 27, 28, 36, 38, 39, 40, 41, 42 };
    if (withPosition)
        order.insert (order.begin(), trackNo.getValue());
    fillLibraryColumns (columns, order);
}
} // namespace

//==============================================================================
RkbPlaylistTrack::RkbPlaylistTrack (stuff::Rows* owner, const core::Ref<RkbTrackModel>& model, std::uint64_t id, std::int64_t position)
    : RkbCollectionTrack (owner, model), rowId (id)
{
    positionValue.set<lube::Int64Type> (position);
}

const lube::Value& RkbPlaylistTrack::getValue (lube::Id property) const
{
    return property == trackNo ? positionValue : RkbCollectionTrack::getValue (property);
}

void RkbCollectionTracks::addTrack (const core::Ref<RkbTrackModel>& model)
{
    Tracks::addTrack (core::Ref<stuff::Row> (new RkbCollectionTrack (this, model)));
}

void RkbCollectionTracks::fillColumns (lube::Columns& columns) { fillRekordboxColumns (columns, false); }

void RkbCollectionTracks::getNames (juce::String& plural, juce::String& singular) const
{
    plural = "Tracks";
    singular = "Track";
}

RkbPlaylistTracks::RkbPlaylistTracks (stuff::Node* node, const core::Ref<RkbPlaylistModel>& model) : Tracks (node), playlist (model)
{
    const auto first = static_cast<std::uint64_t> (playlist->id);
    for (std::size_t i = 0; i < playlist->tracks.size(); ++i)
        Tracks::addTrack (core::Ref<stuff::Row> (
            new RkbPlaylistTrack (this, playlist->tracks[i], first + i + 1, static_cast<std::int64_t> (i + 1))));
}

void RkbPlaylistTracks::fillColumns (lube::Columns& columns) { fillRekordboxColumns (columns, true); }

void RkbPlaylistTracks::getNames (juce::String& plural, juce::String& singular) const
{
    plural = "Tracks";
    singular = "Track";
}

//==============================================================================
void RkbRootNode::populate() { populateLibraryRoot<RkbFamily> (*this); }
void RkbRootNode::childrenUnloaded() { unloadLibraryRoot<RkbFamily> (*this); }
void RkbRootNode::loadLibrary (RkbCollectionTracks& list) { loadLibraryRows<RkbFamily> (*this, list); }

} // namespace tracks
