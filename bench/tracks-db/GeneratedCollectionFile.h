#pragma once

#include "GeneratedCollection.h"

#include "tracks-db/CollectionDatabase.h"

#include <cstdlib>

namespace generated_collection
{

/** Makes the collection file with tracks 1 to count of the generated collection, in one
    transaction; a benchmark's fixture that cannot be made stops the run. */
inline void writeCollectionFile (const juce::File& file, int count)
{
    tracks_db::CollectionDatabase database (file);
    bool firstRun = false;
    if (! database.openCollection (firstRun))
        std::abort();
    database.begin (true);
    GeneratedTrack track;
    for (int n = 1; n <= count; ++n)
    {
        track.number = n;
        if (! database.getTracksTable().insert (track))
            std::abort();
    }
    database.commit();
}

} // namespace generated_collection
