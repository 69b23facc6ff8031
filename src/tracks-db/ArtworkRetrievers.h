#pragma once

#include "tracks-db/ArtworkRetriever.h"
#include "tracks-db/CollectionTrack.h"

#include "lube/ProgramWideInstance.h"
#include "tracks/AlbumRow.h"

namespace tracks_db
{

/** The program's retriever of collection tracks' artwork. Created on first use under a lock of
    its own; releaseArtworkRetrievers deletes it, and the next getInstance makes a new one. */
class TrackArtworkRetriever : public ArtworkRetriever<CollectionTrack>
{
public:
    static TrackArtworkRetriever* getInstance();

    /** A "Track Artwork Retrieval" of the track's location ("fullpath"), with the track's
        artwork address when it is a remote track. */
    task::Task* createRetrievalTask (const core::Ref<CollectionTrack>& track) override;

    /** The track keeps the retrieval. */
    void attachTask (const core::Ref<CollectionTrack>& track, const core::Ref<task::AsyncThreadedTask>& retrieval) override;

    /** Retrieves the track's artwork at once on the calling thread, its retrieval in the
        background cancelled first: true with the artwork when one was found. Nothing is done
        while no collection is open. */
    bool retrieveNow (const core::Ref<CollectionTrack>& track, lube::Value& artwork);

private:
    friend class lube::ProgramWideInstance<TrackArtworkRetriever, true>;

    TrackArtworkRetriever() = default;
    ~TrackArtworkRetriever() override = default;
};

/** The program's retriever of albums' artwork. Created on first use under a lock of its own;
    releaseArtworkRetrievers deletes it, and the next getInstance makes a new one. */
class AlbumArtworkRetriever : public ArtworkRetriever<tracks::AlbumRow>
{
public:
    static AlbumArtworkRetriever* getInstance();

    /** An "Album Artwork Retrieval" of the album's id. */
    task::Task* createRetrievalTask (const core::Ref<tracks::AlbumRow>& album) override;

    /** The album keeps the retrieval. */
    void attachTask (const core::Ref<tracks::AlbumRow>& album, const core::Ref<task::AsyncThreadedTask>& retrieval) override;

private:
    friend class lube::ProgramWideInstance<AlbumArtworkRetriever, true>;

    AlbumArtworkRetriever() = default;
    ~AlbumArtworkRetriever() override = default;
};

/** Deletes the track and the album artwork retrievers, each under its own lock; their
    retrievals still held are cancelled. Message thread, in the program's teardown. */
void releaseArtworkRetrievers();

} // namespace tracks_db
