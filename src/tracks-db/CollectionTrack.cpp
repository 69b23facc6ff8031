#include "tracks-db/CollectionTrack.h"

namespace tracks_db
{

CollectionTrack::CollectionTrack (lube::Id rowId, const juce::String& title) : tracks::Track (title), id (rowId)
{
}

CollectionTrack::~CollectionTrack() = default;

} // namespace tracks_db
