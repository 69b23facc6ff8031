#pragma once

#include "lube/Id.h"
#include "tracks/Track.h"

namespace tracks_db
{

/** The in-memory object of one row of the collection's music table.

    For now only what the analysis owner needs of it: a track with its row id, by which
    browser selections name it. Not copyable. */
class CollectionTrack : public tracks::Track
{
public:
    explicit CollectionTrack (lube::Id rowId, const juce::String& title = {});
    ~CollectionTrack() override;

    lube::Id getId() const noexcept { return id; }

private:
    const lube::Id id;

    JUCE_DECLARE_NON_COPYABLE (CollectionTrack)
};

} // namespace tracks_db
