#pragma once

#include "lube/Id.h"
#include "task/Task.h"

namespace tracks_db
{

class CollectionDatabase;

/** Looks up the artwork of one track or album of the collection, as a task of the worker
    pool. The database connection is shared, not owned: the collection repository keeps it
    while the collection is open, and opening another collection stops every retrieval first.

    For now the look-ups themselves are missing: a retrieval finds nothing and publishes
    nothing. Not copyable. */
class ArtworkRetrievalTask : public task::Task
{
public:
    ArtworkRetrievalTask (const juce::String& name, CollectionDatabase* collectionDatabase);
    ~ArtworkRetrievalTask() override;

    CollectionDatabase* getDatabase() const noexcept { return database; }

    /** Finds nothing yet: succeeds unless it was asked to stop. */
    bool launch() override;

private:
    CollectionDatabase* const database;

    JUCE_DECLARE_NON_COPYABLE (ArtworkRetrievalTask)
};

/** The artwork of one collection track: from the collection, from the file's tags, or, for a
    track of an online service, from its artwork address. Named "Track Artwork Retrieval". */
class TrackArtworkRetrievalTask : public ArtworkRetrievalTask
{
public:
    TrackArtworkRetrievalTask (CollectionDatabase* collectionDatabase, const juce::String& trackLocation,
                               const juce::String& trackArtworkUrl);

    /** The track's "fullpath": a file path, or a remote track's address. */
    const juce::String& getLocation() const noexcept { return location; }

    /** Empty for a file. */
    const juce::String& getArtworkUrl() const noexcept { return artworkUrl; }

private:
    const juce::String location;
    const juce::String artworkUrl;
};

/** The artwork of one album of the collection. Named "Album Artwork Retrieval". */
class AlbumArtworkRetrievalTask : public ArtworkRetrievalTask
{
public:
    AlbumArtworkRetrievalTask (CollectionDatabase* collectionDatabase, lube::Id album);

    lube::Id getAlbumId() const noexcept { return albumId; }

private:
    const lube::Id albumId;
};

} // namespace tracks_db
