#include "tracks-db/ArtworkRetrievalTask.h"

namespace tracks_db
{

ArtworkRetrievalTask::ArtworkRetrievalTask (const juce::String& name, CollectionDatabase* collectionDatabase)
    : task::Task (name), database (collectionDatabase)
{
}

ArtworkRetrievalTask::~ArtworkRetrievalTask() = default;

bool ArtworkRetrievalTask::launch() { return shouldContinue(); }

TrackArtworkRetrievalTask::TrackArtworkRetrievalTask (CollectionDatabase* collectionDatabase, const juce::String& trackLocation,
                                                      const juce::String& trackArtworkUrl)
    : ArtworkRetrievalTask ("Track Artwork Retrieval", collectionDatabase), location (trackLocation), artworkUrl (trackArtworkUrl)
{
}

AlbumArtworkRetrievalTask::AlbumArtworkRetrievalTask (CollectionDatabase* collectionDatabase, lube::Id album)
    : ArtworkRetrievalTask ("Album Artwork Retrieval", collectionDatabase), albumId (album)
{
}

} // namespace tracks_db
