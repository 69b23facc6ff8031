#pragma once

#include "GeneratedCollectionFile.h"

#include "lube/IdRegistry.h"
#include "stuff/RowsFilters.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks/TrackPropertyIds.h"

#include <juce_events/juce_events.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>

namespace generated_collection
{

/** A generated collection file with its tracks loaded as the program loads them, and a plain
    SQLite connection to a copy of the file (the collection holds its own file's lock while it
    is open) for the peer measures; made once per benchmark program. */
struct LoadedCollection
{
    LoadedCollection (const juce::String& name, int trackCount, int peerFlags)
    {
        juce::MessageManager::getInstance();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        folder.createDirectory();
        file = folder.getChildFile (name + ".zindodb");
        writeCollectionFile (file, trackCount);

        const auto copy = folder.getChildFile ("peer.zindodb");
        if (! file.copyFileTo (copy))
            std::abort();

        database = std::make_unique<tracks_db::CollectionDatabase> (file);
        bool firstRun = false;
        if (! database->openCollection (firstRun))
            std::abort();
        tracks = new tracks_db::CollectionTracks();
        tracks->bind (database->getTracksTable());
        if (tracks->getSize() != trackCount)
            std::abort();
        source.setValue (core::Ref<stuff::Rows> (tracks.get()));

        if (sqlite3_open_v2 (copy.getFullPathName().toRawUTF8(), &peer, peerFlags, nullptr) != SQLITE_OK)
            std::abort();
    }

    ~LoadedCollection()
    {
        sqlite3_close (peer);
        tracks->finishUpdates();
        tracks = nullptr;
        database = nullptr;
        folder.deleteRecursively();
    }

    juce::File folder = juce::File::createTempFile ("loaded_collection");
    juce::File file;
    std::unique_ptr<tracks_db::CollectionDatabase> database;
    core::Ref<tracks_db::CollectionTracks> tracks;
    stuff::RowsPort source;
    sqlite3* peer = nullptr;
};

} // namespace generated_collection
