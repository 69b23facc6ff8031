#pragma once

#include "task/TaskManagerThreadPoolThread.h"
#include "task/ThreadPoolTaskJob.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace task
{

/** A small pool of low-priority worker threads for background tasks.

    Every job names the one thread that may run it. Jobs run by priority (greater first) and,
    within one priority, newest first; a batch holds jobs back until it ends and then releases
    them so that they run in the order in which they were added. The pool can be suspended as
    a whole: running interruptible jobs are stopped and run again from their beginning after
    the last resume. Threads start when work arrives and stop after threadStopTimeout ms
    without work.

    Callers (the message thread above all) add, remove, suspend and batch from any thread;
    every change of the pool's state is made under its lock, jobs run without it. A timeout
    below 0 waits without limit. Not copyable. */
class TaskThreadPool
{
public:
    /** numThreads below 1 becomes 1. With startThreadsOnlyWhenNeeded false every thread starts
        at once. threadStopTimeout 0 or less keeps idle threads alive. */
    TaskThreadPool (std::int32_t numThreads, bool startThreadsOnlyWhenNeeded, std::int32_t threadStopTimeout);

    /** Removes every job (running ones are cancelled and given 4 s), then stops the threads. */
    ~TaskThreadPool();

    /** Queues the job (or holds it back while a batch is open) and makes sure the threads run.
        A job that is already in a pool, this one or another, is left alone. */
    void addJob (ThreadPoolTaskJob* job);

    /** A waiting or held-back job leaves at once and its listener hears jobEnded. A running one
        is asked to stop when interruptIfRunning, and is waited for in either case: false when it
        is still running after timeoutMs. A job that is not in this pool: true. */
    bool removeJob (ThreadPoolTaskJob* job, bool interruptIfRunning, std::int32_t timeoutMs);

    /** Waits until the job has left the pool; false when timeoutMs passed first. */
    bool waitForJobToFinish (const ThreadPoolTaskJob* job, std::int32_t timeoutMs) const;

    /** Stops new jobs from starting; the outermost call also interrupts the running jobs that
        allow it and waits until they stopped (false when timeoutMs passed first: the suspension
        holds regardless and must still be resumed). Jobs that do not allow interruption run on.
        On the message thread, pending messages are dispatched while it waits, so message
        handlers may run re-entrantly. Nested calls return true at once. */
    bool suspendJobs (std::int32_t timeoutMs);

    /** Ends one suspension; after the last one, interrupted jobs run again from the start. */
    void resumeJobs();

    /** Holds back the jobs added from now until the matching endBatch. Nests. */
    void beginBatch();

    /** The outermost end releases the held-back jobs, in order of addition. */
    void endBatch();

    /** Forgets every waiting and held-back job without telling listeners; running ones are asked
        to stop when interruptRunning. Waits until no job is left: false when timeoutMs passed
        first. */
    bool removeAllJobs (bool interruptRunning, std::int32_t timeoutMs);

    bool isSuspended() const;
    /** How many suspensions are in force: 0 while the jobs run. */
    std::int32_t getSuspensionLevel() const;

    std::int32_t getNumThreads() const noexcept { return numThreads; }

private:
    friend class TaskManagerThreadPoolThread;

    /** What orders a job in the set. It is fixed while the job is in the set, so a copy can
        find the job later without touching it (by then it may have left and been deleted). */
    struct JobKey
    {
        float priority;
        std::int64_t sequence;
        const ThreadPoolTaskJob* address;
    };

    struct JobOrder
    {
        using is_transparent = void;

        static JobKey keyOf (const ThreadPoolTaskJob* job) noexcept;
        static bool less (const JobKey& a, const JobKey& b) noexcept;

        bool operator() (const ThreadPoolTaskJob* a, const ThreadPoolTaskJob* b) const noexcept
        {
            return less (keyOf (a), keyOf (b));
        }

        bool operator() (const ThreadPoolTaskJob* a, const JobKey& b) const noexcept { return less (keyOf (a), b); }
        bool operator() (const JobKey& a, const ThreadPoolTaskJob* b) const noexcept { return less (a, keyOf (b)); }
    };

    using JobSet = std::set<ThreadPoolTaskJob*, JobOrder>;

    void runJobLoop (TaskManagerThreadPoolThread& thread);
    ThreadPoolTaskJob* findJobFor (std::int32_t threadIndex) const;
    bool idleForTooLong() const noexcept;
    void jobReturned (ThreadPoolTaskJob* job, const JobKey& key, std::int32_t result);

    void insertJob (ThreadPoolTaskJob* job);
    /** Erases the job from the set; it still counts as in the pool until letGo. */
    void takeOut (JobSet::iterator it);
    void letGo (ThreadPoolTaskJob* job);
    void startThreads();
    void signalThreadsToExit();
    void notifyThreads();

    bool waitUntil (const std::function<bool()>& isDone, std::int32_t timeoutMs,
                    const std::function<void()>& betweenPolls = {}) const;

    const std::int32_t numThreads;
    const std::int32_t threadStopTimeout;
    const juce::Thread::Priority threadPriority = juce::Thread::Priority::low;
    std::vector<std::unique_ptr<TaskManagerThreadPoolThread>> threads;
    JobSet jobs;
    std::vector<ThreadPoolTaskJob*> pendingJobs;
    mutable juce::CriticalSection lock;
    std::atomic<std::uint32_t> lastJobEndTime { 0 };
    std::int32_t suspendCount = -1;
    std::int32_t batchCount = -1;

    JUCE_DECLARE_NON_COPYABLE (TaskThreadPool)
};

} // namespace task
