#pragma once

#include "task/ThreadPoolTaskJob.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

namespace task
{

class TaskThreadPool;

/** Runs background work on a pool of low-priority threads that start on demand and stop after
    5 s without work. The program owns one with two threads (analysis on thread 0, artwork on
    thread 1); the online services own another.

    Every call may come from any thread; waiting calls block the caller (suspendJobs keeps the
    message loop turning when called on the message thread). Not copyable. */
class TaskManager
{
public:
    explicit TaskManager (std::int32_t numThreads);

    /** Removes every job (running ones are cancelled and given 4 s) and stops the threads. */
    ~TaskManager();

    void addJob (ThreadPoolTaskJob* job);
    bool removeJob (ThreadPoolTaskJob* job, bool interruptIfRunning, std::int32_t timeoutMs);
    bool suspendJobs (std::int32_t timeoutMs);
    void resumeJobs();
    void beginBatch();
    void endBatch();

    /** Forgets every waiting job and cancels the running ones; waits without limit until the
        running ones have returned. */
    bool removeAllJobs();

    bool isSuspended() const;
    /** How many suspensions are in force: 0 while the jobs run. */
    std::int32_t getSuspensionLevel() const;

    /** Suspends the manager's jobs for its lifetime, waiting without limit for the running ones
        to stop. */
    class ScopedSuspend
    {
    public:
        explicit ScopedSuspend (TaskManager& manager);
        ~ScopedSuspend();

    private:
        TaskManager& manager;

        JUCE_DECLARE_NON_COPYABLE (ScopedSuspend)
    };

private:
    std::unique_ptr<TaskThreadPool> pool;

    JUCE_DECLARE_NON_COPYABLE (TaskManager)
};

} // namespace task
