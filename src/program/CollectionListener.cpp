#include "program/CollectionListener.h"

#include "program/Accessors.h"

#include "lube/ProgramWideInstance.h"
#include "stuff/CollectionLocator.h"
#include "stuff/RepositoryRegistry.h"
#include "task/TaskManager.h"
#include "tracks-db/ArtworkRetrievers.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/CollectionTrack.h"
#include "velqa/engine/player/AnalysisTask.h"
#include "velqa/engine/player/AnalysisTaskOwner.h"

namespace brelvox
{

namespace
{
lube::ProgramWideInstance<stuff::Uri, false> currentCollectionUri;
} // namespace

stuff::Uri* getCurrentCollectionUri() { return currentCollectionUri.get(); }

void deleteCurrentCollectionUri() { currentCollectionUri.destroy(); }

//==============================================================================
CollectionListener::CollectionListener()
{
    addPort (collectionPort);

    if (collectionPort.isConnected())
        portChanged (&collectionPort);
}

CollectionListener::~CollectionListener()
{
    removePort (collectionPort);
    deleteCurrentCollectionUri();

    // The rows may outlive this listener (the collection stays open elsewhere).
    if (musicRows != nullptr)
        musicRows->removeListener (this);

    musicRows = nullptr;
    collection = nullptr;
}

juce::String CollectionListener::getName() const { return "CollectionListener"; }

void CollectionListener::portsChanged()
{
    const auto opened = collectionPort.getValue();

    if (opened == collection)
        return;

    stopWork();

    if (musicRows != nullptr)
        musicRows->removeListener (this);

    collection = opened;
    musicRows = nullptr;

    // A large collection's tracks are read away from the window first: the work on them follows
    // once they can be taken without holding the input.
    // Not held by the call: the collection's own rows keep it until the read is over.
    if (collection != nullptr && collection->startLoadingMusicRows ([alive = std::weak_ptr<bool> (alive), this, opened = opened.get()] {
            if (! alive.expired() && collection.get() == opened && musicRows == nullptr)
                followMusicRows();
        }))
        return;

    followMusicRows();
}

void CollectionListener::followMusicRows()
{
    musicRows = collection != nullptr ? collection->getMusicRows() : core::Ref<stuff::NodeRows>();

    if (musicRows == nullptr)
        return;

    musicRows->addListener (this);
    bindWorkers();

    if (auto* address = getCurrentCollectionUri())
        *address = collection->getRootUri();

    stuff::CollectionLocator::getInstance().setRootUri (collection->getRootUri());
}

void CollectionListener::stopWork()
{
    // Waiting jobs go first, so that none of the old collection starts while the owners stop
    // the running ones.
    if (auto* manager = program::getTaskManager())
        manager->removeAllJobs();

    if (auto* tracks = tracks_db::TrackArtworkRetriever::getInstance())
        tracks->stopAllTasks();

    if (auto* albums = tracks_db::AlbumArtworkRetriever::getInstance())
        albums->stopAllTasks();

    if (auto* analysis = velqa::AnalysisTaskOwner::getInstance())
        analysis->stopAllTasks();
}

void CollectionListener::bindWorkers()
{
    const auto repository = stuff::findRepository (collection->getSchemeKey(), true);
    auto* collectionRepository = dynamic_cast<tracks_db::CollectionRepository*> (repository.get());
    auto* database = collectionRepository != nullptr ? &collectionRepository->getDatabase() : nullptr;
    const auto databaseOpen = database != nullptr && database->isOpen();

    if (auto* tracks = tracks_db::TrackArtworkRetriever::getInstance())
        tracks->setDatabase (database, databaseOpen);

    if (auto* albums = tracks_db::AlbumArtworkRetriever::getInstance())
        albums->setDatabase (database, databaseOpen);

    if (auto* analysis = velqa::AnalysisTaskOwner::getInstance())
        analysis->setRepository (repository.get());
}

void CollectionListener::rowsChanged (stuff::Rows*) {}

void CollectionListener::rowsRemoved (stuff::Rows*, const lube::IdSelection& removed)
{
    if (auto* analysis = velqa::AnalysisTaskOwner::getInstance())
        analysis->cancelTasksFor (removed);

    if (auto* tracks = tracks_db::TrackArtworkRetriever::getInstance())
        tracks->cancelTasksFor (removed);

    if (auto* albums = tracks_db::AlbumArtworkRetriever::getInstance())
        albums->cancelTasksFor (removed);
}

void CollectionListener::rowsAdded (stuff::Rows* rows, const lube::IdSelection& added)
{
    auto* analysis = velqa::AnalysisTaskOwner::getInstance();
    auto* manager = analysis != nullptr ? analysis->getTaskManager() : nullptr;

    if (rows == nullptr || manager == nullptr)
        return;

    // One batch: the pool takes the new tracks' analyses together, behind what the user asked.
    manager->beginBatch();

    for (int i = 0; i < added.size(); ++i)
    {
        core::Ref<tracks_db::CollectionTrack> track (dynamic_cast<tracks_db::CollectionTrack*> (rows->getRowById (added.getId (i))));

        if (track == nullptr || track->getAnalysisStatus() != tracks_db::analysisMissing || analysis->isRunning (track))
            continue;

        // Shown queued before its task can start and show it started.
        track->setAnalysisStatus (tracks_db::analysisQueued);
        analysis->analyse (track, static_cast<int> (velqa::AnalysisTask::userChoice));
    }

    manager->endBatch();
}

} // namespace brelvox
