#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace task
{

class TaskThreadPool;

/** One worker of a TaskThreadPool, named "Pool". It runs only the jobs that name its index and
    stops by itself when the pool has been idle for long enough; the pool starts it again when
    work arrives. Created, started and deleted by its pool only. */
class TaskManagerThreadPoolThread : public juce::Thread
{
public:
    TaskManagerThreadPoolThread (TaskThreadPool& pool, std::int32_t threadIndex);
    ~TaskManagerThreadPoolThread() override;

    /** The job loop. */
    void run() override;

    std::int32_t getThreadIndex() const noexcept { return threadIndex; }

private:
    TaskThreadPool* const pool;
    const std::int32_t threadIndex;

    JUCE_DECLARE_NON_COPYABLE (TaskManagerThreadPoolThread)
};

} // namespace task
