#pragma once

#include "task/AsyncTaskOwner.h"
#include "tracks-db/CollectionTrack.h"

#include <juce_events/juce_events.h>

#include <cstddef>

namespace stuff
{
class Repository;
}

namespace task
{
class TaskManager;
}

namespace tracks_db
{
class CollectionDatabase;
}

namespace sqlite_wrapper
{
class Database;
}

namespace velqa
{

/** Owns the analysis tasks of collection tracks, one per track at most, and runs them on
    thread 0 of the program's task manager: background analysis at priority 0.1, analysis the
    user asked for at 0.5 or 1.0. A task of priority 1.0 is created and started inside a
    suspension of the manager, so that a running background analysis stops and the new task
    runs first.

    For now the least the program shell needs: the analysis task itself is handed in by the
    caller until the analysers exist, and the program's task manager is set from outside.

    Program-wide, created on first use. Message thread. */
class AnalysisTaskOwner : public task::AsyncTaskOwner<tracks_db::CollectionTrack>,
                          public juce::DeletedAtShutdown
{
public:
    /** Created on first use under its lock; null while it is being created. It may be deleted
        (deleteInstance, or at shutdown) and created again later. */
    static AnalysisTaskOwner* getInstance();

    /** Told whenever an analysis task is created, by whichever instance. Its registration
        outlives the instances. Message thread. */
    struct Watcher
    {
        virtual ~Watcher() = default;
        virtual void analysisQueued() = 0;
    };

    static void addWatcher (Watcher* watcher);
    static void removeWatcher (Watcher* watcher);

    /** The base's task, and the watchers are told. */
    TaskRef createTask (const core::Ref<tracks_db::CollectionTrack>& object, task::Task* task, float priority,
                        std::int32_t threadIndex) override;

    /** Deletes the instance under the same lock. */
    static void deleteInstance();

    ~AnalysisTaskOwner() override;

    /** The manager the tasks run on (not owned). */
    void setTaskManager (task::TaskManager* manager) noexcept { taskManager = manager; }
    task::TaskManager* getTaskManager() const noexcept { return taskManager; }

    /** Starts the analysis (owned from now on) for the track, unless the track already has a
        task or no manager is set: then the analysis is deleted and the answer is false. */
    bool analyse (const core::Ref<tracks_db::CollectionTrack>& track, task::Task* analysis, float priority);

    /** Starts the analyses of the mask (the analysis task's flags) for the track at background
        priority, unless it already has a task. */
    bool analyse (const core::Ref<tracks_db::CollectionTrack>& track, int mask);

    /** Whether the track has an analysis task. */
    bool isRunning (const core::Ref<tracks_db::CollectionTrack>& track) const { return hasTask (track); }

    /** Unless the track's analysis runs normally (running and not interrupted): cancels it and,
        when the file is not needed or is there, starts a new one at priority 0.5; a track whose
        file is gone gets status 5 when its analysis file exists, else 1 (a crashing track
        stays 4). */
    void reanalyse (const core::Ref<tracks_db::CollectionTrack>& track, int mask, bool needsFile);
    /** The same at priority 1.0, inside a suspension of the task manager's jobs. */
    void reanalyseNow (const core::Ref<tracks_db::CollectionTrack>& track, int mask, bool needsFile);

    /** Cancels the track's analysis; false when it has none. */
    bool cancel (const core::Ref<tracks_db::CollectionTrack>& track);

    /** The track's analysis was stopped by the task manager to run again later. */
    bool wasInterrupted (const core::Ref<tracks_db::CollectionTrack>& track) const;

    /** The open collection's database (not owned); null without a collection. */
    void setCollection (sqlite_wrapper::Database* collectionDatabase) noexcept;

    /** The number of pending analyses. */
    std::size_t getNumPending() const noexcept { return getRunningTasks().size(); }

    /** Stops every analysis: suspends the manager, puts the tracks that still have tasks back
        to "MI" in the Music table (one exclusive transaction over a temporary table of their
        ids), drops every task, resumes. */
    void stopAll();

    /** The open collection's repository: the analyses work on its database connection. Only
        the connection (not owned) and whether it is open are kept; a repository that is not a
        collection's, or none, leaves no connection. */
    void setRepository (stuff::Repository* repository);

    tracks_db::CollectionDatabase* getDatabase() const noexcept { return database; }
    bool isDatabaseOpen() const noexcept { return databaseOpen; }

private:
    AnalysisTaskOwner() = default;

    void restart (const core::Ref<tracks_db::CollectionTrack>& track, int mask, bool needsFile, float priority);
    void resetStatusOfOwnedTracks();
    sqlite_wrapper::Database* getConnection() const noexcept;

    task::TaskManager* taskManager = nullptr;
    tracks_db::CollectionDatabase* database = nullptr;
    sqlite_wrapper::Database* connection = nullptr;
    bool databaseOpen = false;

    JUCE_DECLARE_NON_COPYABLE (AnalysisTaskOwner)
};

} // namespace velqa
