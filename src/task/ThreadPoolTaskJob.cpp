#include "task/ThreadPoolTaskJob.h"

#include "task/Task.h"

namespace task
{

ThreadPoolTaskJob::ThreadPoolTaskJob (Task* jobOwner, Task* jobTask, float jobPriority, std::int32_t jobThreadIndex)
    : priority (jobPriority), threadIndex (jobThreadIndex), task (jobTask), owner (jobOwner)
{
}

ThreadPoolTaskJob::~ThreadPoolTaskJob() = default;

std::int32_t ThreadPoolTaskJob::runJob()
{
    if (task->start (owner != nullptr ? owner->getTaskManager() : nullptr))
        return finished;

    return task->wasInterrupted() ? runAgain : ended;
}

} // namespace task
