#pragma once

#include "core/Ref.h"
#include "stuff/Rows.h"
#include "tracks/list/MissingTracksStep.h"

namespace tracks_db
{

/** What the user is shown when tracks of the collection are missing: the resolution hands it
    the collection's tracks and the tracks to consider, already checked on disk (the missing
    ones carry status 1). Message thread. */
class MissingTracksResolver : public tracks::MissingTracksStep::Handler
{
public:
    /** True when nothing is left missing. */
    virtual bool resolve (const core::Ref<stuff::Rows>& collectionTracks, const core::Ref<stuff::Rows>& tracksToConsider) = 0;
};

} // namespace tracks_db
