#include "task/TaskManager.h"

#include "task/TaskThreadPool.h"

namespace task
{

namespace
{
constexpr std::int32_t threadStopTimeoutMs = 5000;
}

TaskManager::TaskManager (std::int32_t numThreads)
    : pool (std::make_unique<TaskThreadPool> (numThreads, true, threadStopTimeoutMs))
{
}

TaskManager::~TaskManager() = default;

void TaskManager::addJob (ThreadPoolTaskJob* job)
{
    pool->addJob (job);
}

bool TaskManager::removeJob (ThreadPoolTaskJob* job, bool interruptIfRunning, std::int32_t timeoutMs)
{
    return pool->removeJob (job, interruptIfRunning, timeoutMs);
}

bool TaskManager::suspendJobs (std::int32_t timeoutMs)
{
    return pool->suspendJobs (timeoutMs);
}

void TaskManager::resumeJobs()
{
    pool->resumeJobs();
}

void TaskManager::beginBatch()
{
    pool->beginBatch();
}

void TaskManager::endBatch()
{
    pool->endBatch();
}

bool TaskManager::removeAllJobs()
{
    return pool->removeAllJobs (true, -1);
}

bool TaskManager::isSuspended() const
{
    return pool->isSuspended();
}

std::int32_t TaskManager::getSuspensionLevel() const
{
    return pool->getSuspensionLevel();
}

TaskManager::ScopedSuspend::ScopedSuspend (TaskManager& managerToSuspend) : manager (managerToSuspend)
{
    manager.suspendJobs (-1);
}

TaskManager::ScopedSuspend::~ScopedSuspend()
{
    manager.resumeJobs();
}

} // namespace task
