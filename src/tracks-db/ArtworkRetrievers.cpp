#include "tracks-db/ArtworkRetrievers.h"

#include "tracks-db/ArtworkRetrievalTask.h"

#include "lube/ProgramWideInstance.h"
#include "tracks/TrackPropertyIds.h"

namespace tracks_db
{

namespace
{
lube::ProgramWideInstance<TrackArtworkRetriever, true> trackRetriever;
lube::ProgramWideInstance<AlbumArtworkRetriever, true> albumRetriever;

const juce::String remoteTrackPrefix ("remote-track://");
} // namespace

TrackArtworkRetriever* TrackArtworkRetriever::getInstance() { return trackRetriever.get(); }

task::Task* TrackArtworkRetriever::createRetrievalTask (const core::Ref<CollectionTrack>& track)
{
    const auto location = track->getValue (tracks::TrackPropertyIds::fullpath).getString();
    const auto artworkUrl = location.startsWith (remoteTrackPrefix)
                                ? track->getValue (tracks::TrackPropertyIds::artworkUrl).getString()
                                : juce::String();

    return new TrackArtworkRetrievalTask (getDatabase(), location, artworkUrl);
}

void TrackArtworkRetriever::attachTask (const core::Ref<CollectionTrack>& track,
                                        const core::Ref<task::AsyncThreadedTask>& retrieval)
{
    track->setArtworkTask (retrieval);
}

bool TrackArtworkRetriever::retrieveNow (const core::Ref<CollectionTrack>& track, lube::Value& artwork)
{
    if (track == nullptr || ! isDatabaseOpen())
        return false;

    cancelTasksFor (lube::IdSelection { track->getId() });

    std::unique_ptr<task::Task> retrieval (createRetrievalTask (track));
    if (retrieval == nullptr || ! retrieval->start (getTaskManager()))
        return false;

    lube::Value found;
    if (! retrieval->getProperty (lube::Id (1), found))
        return false;
    const auto object = found.getObjectRef<tracks::ArtworkObject>();
    if (object == nullptr)
        return false;

    artwork = lube::Value (std::in_place_type<lube::ObjectRefType<tracks::ArtworkObject>>, object);
    return true;
}

AlbumArtworkRetriever* AlbumArtworkRetriever::getInstance() { return albumRetriever.get(); }

task::Task* AlbumArtworkRetriever::createRetrievalTask (const core::Ref<tracks::AlbumRow>& album)
{
    return new AlbumArtworkRetrievalTask (getDatabase(), album->getId());
}

void AlbumArtworkRetriever::attachTask (const core::Ref<tracks::AlbumRow>& album,
                                        const core::Ref<task::AsyncThreadedTask>& retrieval)
{
    album->setArtworkTask (retrieval);
}

void releaseArtworkRetrievers()
{
    trackRetriever.destroy();
    albumRetriever.destroy();
}

} // namespace tracks_db
