#include "velqa/engine/player/AnalysisTaskOwner.h"

#include "task/TaskManager.h"
#include "velqa/engine/player/AnalysisTask.h"
#include "sqlite_wrapper/Database.h"
#include "sqlite_wrapper/Statement.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/TrackAvailability.h"

#include <memory>
#include <mutex>

namespace velqa
{

namespace
{

constexpr std::int32_t analysisThread = 0;
constexpr float urgentPriority = 1.0f;
constexpr float backgroundPriority = 0.1f;

std::recursive_mutex instanceLock;
AnalysisTaskOwner* instance = nullptr;
bool creating = false;

juce::ListenerList<AnalysisTaskOwner::Watcher>& watchers()
{
    static juce::ListenerList<AnalysisTaskOwner::Watcher> list;
    return list;
}

} // namespace

void AnalysisTaskOwner::addWatcher (Watcher* watcher)
{
    watchers().add (watcher);
}

void AnalysisTaskOwner::removeWatcher (Watcher* watcher)
{
    watchers().remove (watcher);
}

AnalysisTaskOwner::TaskRef AnalysisTaskOwner::createTask (const core::Ref<tracks_db::CollectionTrack>& object, task::Task* task,
                                                          float priority, std::int32_t threadIndex)
{
    auto created = task::AsyncTaskOwner<tracks_db::CollectionTrack>::createTask (object, task, priority, threadIndex);
    watchers().call ([] (Watcher& watcher) { watcher.analysisQueued(); });
    return created;
}

AnalysisTaskOwner* AnalysisTaskOwner::getInstance()
{
    const std::lock_guard<std::recursive_mutex> guard (instanceLock);

    if (instance == nullptr && ! creating)
    {
        creating = true;
        instance = new AnalysisTaskOwner();
        creating = false;
    }

    return instance;
}

void AnalysisTaskOwner::deleteInstance()
{
    const std::lock_guard<std::recursive_mutex> guard (instanceLock);
    delete instance; // the destructor clears the pointer
}

AnalysisTaskOwner::~AnalysisTaskOwner()
{
    stopAllTasks();

    const std::lock_guard<std::recursive_mutex> guard (instanceLock);

    if (instance == this)
        instance = nullptr;
}

bool AnalysisTaskOwner::analyse (const core::Ref<tracks_db::CollectionTrack>& track, task::Task* analysis, float priority)
{
    std::unique_ptr<task::Task> work (analysis);

    if (taskManager == nullptr || track == nullptr || hasTask (track))
        return false;

    // An analysis the user is waiting for stops the background one that runs now; the pool
    // picks the higher priority first when it resumes.
    std::unique_ptr<task::TaskManager::ScopedSuspend> suspension;

    if (priority >= urgentPriority)
        suspension = std::make_unique<task::TaskManager::ScopedSuspend> (*taskManager);

    // The track follows its analysis (status, progress) on the message thread, where the
    // wrapper delivers the task's events.
    const auto created = createTask (track, work.release(), priority, analysisThread);
    track->setAnalysisTask (created);
    created->start (taskManager);
    return true;
}

bool AnalysisTaskOwner::analyse (const core::Ref<tracks_db::CollectionTrack>& track, int mask)
{
    if (track == nullptr || hasTask (track) || taskManager == nullptr)
        return false;

    return analyse (track, new AnalysisTask (getConnection(), core::Ref<tracks::Track> (track.get()), static_cast<std::uint32_t> (mask)),
                    backgroundPriority);
}

sqlite_wrapper::Database* AnalysisTaskOwner::getConnection() const noexcept
{
    return connection != nullptr ? connection : static_cast<sqlite_wrapper::Database*> (database);
}

void AnalysisTaskOwner::setCollection (sqlite_wrapper::Database* collectionDatabase) noexcept
{
    connection = collectionDatabase;
}

bool AnalysisTaskOwner::cancel (const core::Ref<tracks_db::CollectionTrack>& track)
{
    if (track == nullptr || ! hasTask (track))
        return false;

    // The base keeps the cancelled task until it tells its end, then releases it.
    cancelTasksFor (lube::IdSelection ({ track->getId() }));
    return true;
}

bool AnalysisTaskOwner::wasInterrupted (const core::Ref<tracks_db::CollectionTrack>& track) const
{
    const auto& tasks = getRunningTasks();
    const auto found = tasks.find (track);
    return found != tasks.end() && found->second->wasInterrupted();
}

void AnalysisTaskOwner::restart (const core::Ref<tracks_db::CollectionTrack>& track, int mask, bool needsFile, float priority)
{
    if (track == nullptr)
        return;

    const auto& tasks = getRunningTasks();

    // A normally running analysis is left alone. The wrapper counts as running from the moment
    // it is queued; only its analysis itself tells whether the work has begun, so that one still
    // waiting in the queue is started again at the new priority.
    if (const auto found = tasks.find (track); found != tasks.end())
    {
        const auto* analysis = found->second->getDecoratedTask();
        const bool working = analysis != nullptr ? analysis->isRunning() : found->second->isRunning();
        const bool interrupted = found->second->wasInterrupted() || (analysis != nullptr && analysis->wasInterrupted());

        if (working && ! interrupted)
            return;
    }

    track->setAnalysisTask (nullptr);
    cancel (track);

    std::unique_ptr<task::TaskManager::ScopedSuspend> suspension;

    if (priority >= urgentPriority && taskManager != nullptr)
        suspension = std::make_unique<task::TaskManager::ScopedSuspend> (*taskManager);

    if (! needsFile || tracks_db::checkTrackAvailability (*track))
    {
        if (taskManager != nullptr)
        {
            const auto created = createTask (track, new AnalysisTask (getConnection(), core::Ref<tracks::Track> (track.get()),
                                                                      static_cast<std::uint32_t> (mask)),
                                             priority, analysisThread);
            track->setAnalysisTask (created);
            created->start (taskManager);
        }
    }
    else if (track->getAnalysisStatus() != tracks_db::analysisCrashing)
        track->setAnalysisStatus (track->getAnalysisFile().existsAsFile() ? tracks_db::analysisExisting : tracks_db::analysisMissing);
}

void AnalysisTaskOwner::reanalyse (const core::Ref<tracks_db::CollectionTrack>& track, int mask, bool needsFile)
{
    restart (track, mask, needsFile, 0.5f);
}

void AnalysisTaskOwner::reanalyseNow (const core::Ref<tracks_db::CollectionTrack>& track, int mask, bool needsFile)
{
    restart (track, mask, needsFile, urgentPriority);
}

void AnalysisTaskOwner::resetStatusOfOwnedTracks()
{
    auto* db = getConnection();

    if (db == nullptr)
        return;

    static const juce::String table ("AnalysisTaskOwnerIdsTable");
    db->exec ("BEGIN EXCLUSIVE;");
    db->exec ("CREATE TEMPORARY TABLE " + table + "(id INTEGER PRIMARY KEY);");

    {
        sqlite_wrapper::Statement insert (*db, "INSERT OR IGNORE INTO " + table + " VALUES (?);");

        if (db->prepare (insert))
        {
            for (const auto& [track, runningTask] : getRunningTasks())
            {
                // Ids are 64-bit: a 32-bit bind would reset the wrong rows from 2^31 on.
                insert.bindInt64 (static_cast<juce::int64> (track->getId().getValue()));
                insert.step();
                insert.reset();
            }
        }
    }

    db->exec ("UPDATE Music SET analysisStatus = '" + tracks_db::getAnalysisStatusCode (tracks_db::analysisMissing) + "' "
              + "WHERE id IN (SELECT id FROM " + table + ");");
    db->exec ("DROP TABLE " + table);
    db->exec ("COMMIT;");
}

void AnalysisTaskOwner::stopAll()
{
    if (taskManager == nullptr)
    {
        resetStatusOfOwnedTracks();
        stopAllTasks();
        return;
    }

    const task::TaskManager::ScopedSuspend suspension (*taskManager);
    resetStatusOfOwnedTracks();
    stopAllTasks();
}

void AnalysisTaskOwner::setRepository (stuff::Repository* repository)
{
    auto* collectionRepository = dynamic_cast<tracks_db::CollectionRepository*> (repository);
    database = collectionRepository != nullptr ? &collectionRepository->getDatabase() : nullptr;
    databaseOpen = database != nullptr && database->isOpen();
}

} // namespace velqa
