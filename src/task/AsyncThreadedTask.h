#pragma once

#include "task/DecoratedTask.h"
#include "task/ThreadPoolTaskJob.h"
#include "task/ThreadSafeAsyncUpdater.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>

namespace task
{

/** Runs a task as a job of the worker pool and tells its own listeners about it on the message
    thread: started, progress, property changes and the outcome arrive there, one notification
    per kind per delivery however many changes happened in between (the last progress wins, and
    finished wins over aborted). Title and status-text changes are the exception: they are
    relayed at once, on the pool thread.

    Starting it (Task::start, message thread) submits its job to the manager given; cancel takes
    a waiting job out of the pool or asks a running one to stop and waits up to 10 s.

    Lifetime: shared through core::Ref. While its job is in a pool the task holds a reference to
    itself, dropped on the message thread once the job has left, so that it is never destroyed
    under a pool that still runs or lists its job. Destroying it delivers what is still pending,
    then deletes the job and the wrapped task. Not copyable. */
class AsyncThreadedTask : public DecoratedTask,
                          public ThreadSafeAsyncUpdater,
                          public ThreadPoolTaskJobListener
{
public:
    /** The notifications waiting for the message thread. */
    enum Event : std::int32_t
    {
        startedEvent = 0,
        endedEvent = 1, ///< ended without success
        finishedEvent = 2,
        progressEvent = 3,
        propertyEvent = 4
    };

    /** Takes ownership of task (not null) and listens to it at once. The job runs on the pool
        thread threadIndex, ordered by priority (greater first). */
    AsyncThreadedTask (Task* task, float priority, std::int32_t threadIndex);

    ~AsyncThreadedTask() override;

    /** Submits the job to the manager that start stored; returns true at once. */
    bool launch() override;

    /** Takes a waiting job out of the pool (the task then aborts), or asks a running one to stop
        and waits for it up to 10 s. Blocks the caller meanwhile. */
    void cancel() override;

    ThreadPoolTaskJob* getJob() const noexcept { return job.get(); }

    //==============================================================================
    // Raised on the thread that runs the wrapped task or removes the job.
    void taskStarted (Task* task) override;
    void taskProgressChanged (Task* task, float progress) override;
    void taskPropertyChanged (Task* task, const lube::Id& key) override;
    void jobEnded (ThreadPoolTaskJob* job) override;
    void jobFinished (ThreadPoolTaskJob* job) override;

    /** Message thread: delivers the pending notifications. */
    void handleAsyncUpdate() override;

private:
    void raise (Event event, const lube::Id* key = nullptr);
    void takePoolReference();
    void releasePoolReferenceIfOutOfPool();

    std::set<std::int32_t> pendingEvents;
    std::set<lube::Id> pendingKeys;
    juce::CriticalSection eventLock;
    std::unique_ptr<ThreadPoolTaskJob> job;
    std::atomic<bool> poolHoldsReference { false };
    std::atomic<bool> leavingPool { false }; ///< the end was heard, the pool may still hold the job
    bool beingDestroyed = false;

    JUCE_DECLARE_NON_COPYABLE (AsyncThreadedTask)
};

} // namespace task
