#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

namespace task
{

class Task;
class TaskThreadPool;
class ThreadPoolTaskJob;

/** Hears that a job left its pool. Both calls are made under the pool's lock, on the thread
    that took the job out (a pool thread after a run, or the caller of removeJob): a listener
    must not take a lock that a thread calling into the pool may hold, and must not call back
    into the pool from another thread and wait for it. Not owned by the job. */
class ThreadPoolTaskJobListener
{
public:
    /** The job left without success: its run failed, or it was removed before it ran. */
    virtual void jobEnded (ThreadPoolTaskJob* job) = 0;

    /** Its run succeeded. */
    virtual void jobFinished (ThreadPoolTaskJob* job) = 0;

protected:
    // Listeners are never deleted through this interface.
    ~ThreadPoolTaskJobListener() = default;
};

/** One task submitted to a TaskThreadPool: it names the only pool thread that may run it and
    a priority (greater runs earlier). The pool never deletes a job; its owner deletes it once
    it has left the pool. Not copyable. */
class ThreadPoolTaskJob
{
public:
    /** What a run of a job answers. */
    enum Result : std::int32_t
    {
        ended = 0,    ///< ended without success
        finished = 1, ///< ended with success
        runAgain = 2  ///< stopped for a suspension; runs again from the start when allowed
    };

    /** The owner is the task that submitted the job (an asynchronous wrapper); its manager is
        handed to the task when the job runs. Neither is owned. */
    ThreadPoolTaskJob (Task* owner, Task* task, float priority, std::int32_t threadIndex);
    virtual ~ThreadPoolTaskJob();

    /** Runs the task on the calling pool thread: finished when it succeeded, runAgain when it
        stopped because the pool interrupted it, ended otherwise. */
    virtual std::int32_t runJob();

    /** Set before the job is added to a pool. */
    void setListener (ThreadPoolTaskJobListener* newListener) noexcept { listener = newListener; }
    ThreadPoolTaskJobListener* getListener() const noexcept { return listener; }

    /** Whether a pool holds the job now (waiting, held back by a batch, or running). A job
        counts as held until its listener's jobEnded or jobFinished has returned: once this
        answers false, the pool touches neither the job nor its listener again, and the owner
        may free both. Any thread; a true answer may be stale by the time the caller acts on
        it. */
    bool isInPool() const noexcept { return pool.load() != nullptr; }

    Task* getTask() const noexcept { return task; }
    Task* getOwner() const noexcept { return owner; }
    float getPriority() const noexcept { return priority; }
    std::int32_t getThreadIndex() const noexcept { return threadIndex; }

private:
    friend class TaskThreadPool;

    // Claimed atomically, so that two pools can never both take the job. The flags and the
    // sequence are guarded by the lock of the pool that holds the job.
    std::atomic<TaskThreadPool*> pool { nullptr };
    bool shouldStop = false;
    bool isActive = false;
    bool hasReturned = false;
    const float priority;
    const std::int32_t threadIndex;
    Task* const task;
    Task* const owner;
    ThreadPoolTaskJobListener* listener = nullptr;
    std::int64_t sequence = -1;

    JUCE_DECLARE_NON_COPYABLE (ThreadPoolTaskJob)
};

} // namespace task
