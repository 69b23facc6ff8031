#include "velqa/engine/player/AnalysisTaskOwner.h"

#include "task/TaskManager.h"
#include "velqa/engine/player/AnalysisTask.h"
#include "tracks-db/CollectionRepository.h"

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

} // namespace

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

    return analyse (track, new AnalysisTask (database, core::Ref<tracks::Track> (track.get()), static_cast<std::uint32_t> (mask)),
                    backgroundPriority);
}

void AnalysisTaskOwner::stopAll()
{
    if (taskManager == nullptr)
    {
        stopAllTasks();
        return;
    }

    const task::TaskManager::ScopedSuspend suspension (*taskManager);
    stopAllTasks();
}

void AnalysisTaskOwner::setRepository (stuff::Repository* repository)
{
    auto* collectionRepository = dynamic_cast<tracks_db::CollectionRepository*> (repository);
    database = collectionRepository != nullptr ? &collectionRepository->getDatabase() : nullptr;
    databaseOpen = database != nullptr && database->isOpen();
}

} // namespace velqa
