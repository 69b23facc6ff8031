#include "task/TaskManagerThreadPoolThread.h"

#include "task/TaskThreadPool.h"

namespace task
{

TaskManagerThreadPoolThread::TaskManagerThreadPoolThread (TaskThreadPool& owner, std::int32_t index)
    : juce::Thread ("Pool"), pool (&owner), threadIndex (index)
{
}

TaskManagerThreadPoolThread::~TaskManagerThreadPoolThread() = default;

void TaskManagerThreadPoolThread::run()
{
    pool->runJobLoop (*this);
}

} // namespace task
