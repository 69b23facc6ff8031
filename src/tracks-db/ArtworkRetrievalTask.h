#pragma once

#include "lube/Id.h"
#include "task/Task.h"

namespace tracks_db
{

class CollectionDatabase;

/** Looks up the artwork of one track or album of the collection, as a task of the worker
    pool. The database connection is shared, not owned: the collection repository keeps it
    while the collection is open, and opening another collection stops every retrieval first.
    What was found is stored in the Music and Albums tables (artworkStatus 1, the artwork as
    PNG or NULL), so that the next look-up is a plain read, and published as task properties.
    A failed statement counts as "not found". Not copyable. */
class ArtworkRetrievalTask : public task::Task
{
public:
    ArtworkRetrievalTask (const juce::String& name, CollectionDatabase* collectionDatabase);
    ~ArtworkRetrievalTask() override;

    CollectionDatabase* getDatabase() const noexcept { return database; }

    /** The pause before each write (and after a track that is not there), which leaves the
        shared connection to the program between look-ups. */
    static constexpr int pauseMs = 10;

protected:
    CollectionDatabase* const database;

private:
    JUCE_DECLARE_NON_COPYABLE (ArtworkRetrievalTask)
};

/** The artwork of one collection track: from the collection, from the file's tags, or, for a
    track of an online service, from its artwork address. Named "Track Artwork Retrieval".

    A picture found is scaled to fit 100 by 100 pixels and stored in the track's row and in
    the row of its album when that album was not looked up yet. Publishes property 1 (the
    artwork, a tracks::ArtworkObject) and property 2 (the id of the album that received it).

    The artwork address comes from an online service's answer: only http and https are
    fetched, with a 10 s connection time-out and at most 5 MB read, and the bytes are decoded
    only by the checked decoder (PNG, JPEG). */
class TrackArtworkRetrievalTask : public ArtworkRetrievalTask
{
public:
    static constexpr int connectTimeoutMs = 10000;
    static constexpr std::size_t maximumBytes = 5 * 1024 * 1024;

    TrackArtworkRetrievalTask (CollectionDatabase* collectionDatabase, const juce::String& trackLocation,
                               const juce::String& trackArtworkUrl);

    /** False only when it noticed a cancellation. */
    bool launch() override;

    /** Whether an artwork address may be fetched: http or https only. */
    static bool isFetchableAddress (const juce::String& address);
    /** The picture behind the address; a null picture when it may not be fetched, cannot be
        fetched or does not decode. Blocks: worker threads only. */
    static juce::Image fetchPicture (const juce::String& address);

    /** The track's "fullpath": a file path, or a remote track's address. */
    const juce::String& getLocation() const noexcept { return location; }

    /** Empty for a file. */
    const juce::String& getArtworkUrl() const noexcept { return artworkUrl; }

private:
    const juce::String location;
    const juce::String artworkUrl;
};

/** The artwork of one album of the collection, as its tracks' retrievals stored it: never
    fetched itself. Publishes property 2 (a tracks::ArtworkObject, empty when the album was
    looked up without a picture). Named "Album Artwork Retrieval". */
class AlbumArtworkRetrievalTask : public ArtworkRetrievalTask
{
public:
    AlbumArtworkRetrievalTask (CollectionDatabase* collectionDatabase, lube::Id album);

    /** False only when it noticed a cancellation. */
    bool launch() override;

    lube::Id getAlbumId() const noexcept { return albumId; }

private:
    const lube::Id albumId;
};

} // namespace tracks_db
