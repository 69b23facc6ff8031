#include "task/TaskThreadPool.h"

#include "task/Task.h"

#include <juce_events/juce_events.h>

#include <algorithm>

namespace juce
{
// JUCE's own modal loops use this to run one round of the event loop without blocking. It is
// not declared in a public header, but it is the only way to hand pending messages their turn
// and come back as soon as none is left.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace task
{

namespace
{

constexpr int pollIntervalMs = 2;
constexpr int idleWaitMs = 500;
constexpr int maxMessagesPerPoll = 1000;
constexpr int maxStartAttempts = 1000;
constexpr int startRetryMs = 5;

/** Jobs of every pool are numbered in the order in which they entered a job set. */
std::int64_t nextJobSequence() noexcept
{
    static std::atomic<std::int64_t> counter { 0 };
    return counter.fetch_add (1, std::memory_order_relaxed) + 1;
}

std::uint32_t now() noexcept
{
    return juce::Time::getMillisecondCounter();
}

/** Lets queued messages (task notifications relayed to the message thread among them) run
    while the message thread waits for the pool. */
void dispatchPendingMessages()
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    for (int i = 0; i < maxMessagesPerPoll; ++i)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            break;
}

} // namespace

//==============================================================================
TaskThreadPool::JobKey TaskThreadPool::JobOrder::keyOf (const ThreadPoolTaskJob* job) noexcept
{
    return { job->priority, job->sequence, job };
}

bool TaskThreadPool::JobOrder::less (const JobKey& a, const JobKey& b) noexcept
{
    if (a.priority != b.priority)
        return a.priority < b.priority;

    if (a.sequence != b.sequence)
        return a.sequence < b.sequence;

    return std::less<const ThreadPoolTaskJob*>() (a.address, b.address);
}

//==============================================================================
TaskThreadPool::TaskThreadPool (std::int32_t threadCount, bool startThreadsOnlyWhenNeeded, std::int32_t stopTimeout)
    : numThreads (std::max<std::int32_t> (threadCount, 1)), threadStopTimeout (stopTimeout)
{
    for (auto index = numThreads - 1; index >= 0; --index)
        threads.push_back (std::make_unique<TaskManagerThreadPoolThread> (*this, index));

    if (! startThreadsOnlyWhenNeeded)
        for (auto& thread : threads)
            thread->startThread (threadPriority);
}

TaskThreadPool::~TaskThreadPool()
{
    removeAllJobs (true, 4000);
    signalThreadsToExit();

    for (auto& thread : threads)
        thread->stopThread (500);

    threads.clear();
}

//==============================================================================
void TaskThreadPool::addJob (ThreadPoolTaskJob* job)
{
    if (job == nullptr)
        return;

    TaskThreadPool* none = nullptr;

    if (! job->pool.compare_exchange_strong (none, this))
        return;

    bool queued = false;

    {
        const juce::ScopedLock sl (lock);

        job->shouldStop = false;
        job->isActive = false;
        job->hasReturned = false;

        if (batchCount != -1)
        {
            pendingJobs.push_back (job);
        }
        else
        {
            insertJob (job);
            queued = true;
        }
    }

    // Started after the lock is released: a thread that decided to exit may still need the
    // lock to get out, and it must be out before it can be started again.
    if (queued)
        startThreads();

    notifyThreads();
}

bool TaskThreadPool::removeJob (ThreadPoolTaskJob* job, bool interruptIfRunning, std::int32_t timeoutMs)
{
    if (job == nullptr)
        return true;

    {
        const juce::ScopedLock sl (lock);

        if (job->pool.load() != this)
            return true;

        if (batchCount != -1)
        {
            if (const auto it = std::find (pendingJobs.begin(), pendingJobs.end(), job); it != pendingJobs.end())
            {
                // Held back by a batch, it never ran: its listener hears the same as for a job
                // taken out of the queue.
                pendingJobs.erase (it);
                job->shouldStop = true;

                if (auto* listener = job->listener)
                    listener->jobEnded (job);

                letGo (job);
                return true;
            }
        }

        const auto it = jobs.find (job);

        if (it == jobs.end())
            return true;

        if (! job->isActive)
        {
            takeOut (it);

            if (auto* listener = job->listener)
                listener->jobEnded (job);

            letGo (job);
            return true;
        }

        if (interruptIfRunning)
        {
            job->shouldStop = true;
            job->task->requestCancel();
        }
    }

    return waitForJobToFinish (job, timeoutMs);
}

bool TaskThreadPool::waitForJobToFinish (const ThreadPoolTaskJob* job, std::int32_t timeoutMs) const
{
    if (job == nullptr)
        return true;

    JobKey key {};

    {
        const juce::ScopedLock sl (lock);

        if (job->pool.load() != this || ! jobs.contains (job))
            return true;

        key = JobOrder::keyOf (job);
    }

    return waitUntil ([this, key] { return ! jobs.contains (key); }, timeoutMs);
}

//==============================================================================
bool TaskThreadPool::suspendJobs (std::int32_t timeoutMs)
{
    std::vector<JobKey> interrupted;

    {
        const juce::ScopedLock sl (lock);

        if (++suspendCount != 0)
            return true;

        for (auto* job : jobs)
        {
            if (job->isActive && job->task->isInterruptible())
            {
                job->shouldStop = true;
                job->task->requestInterrupt();
                interrupted.push_back (JobOrder::keyOf (job));
            }
        }
    }

    if (interrupted.empty())
        return true;

    return waitUntil (
        [this, &interrupted]
        {
            // A job that has left the pool has returned too; once it has left it may already
            // be deleted, so it is looked up by its key only.
            std::erase_if (interrupted,
                           [this] (const JobKey& key)
                           {
                               const auto it = jobs.find (key);
                               return it == jobs.end() || (*it)->hasReturned;
                           });
            return interrupted.empty();
        },
        timeoutMs, dispatchPendingMessages);
}

void TaskThreadPool::resumeJobs()
{
    bool lastResume = false;

    {
        const juce::ScopedLock sl (lock);

        jassert (suspendCount != -1); // a resume without a suspension

        for (auto* job : jobs)
        {
            if (job->shouldStop && job->hasReturned)
            {
                job->shouldStop = false;
                job->hasReturned = false;
            }
        }

        if (suspendCount != -1)
            lastResume = (--suspendCount == -1);
    }

    // Work submitted during the suspension (an urgent analysis, say) starts now, not at the
    // threads' next idle wake-up.
    if (lastResume)
        notifyThreads();
}

bool TaskThreadPool::isSuspended() const
{
    const juce::ScopedLock sl (lock);
    return suspendCount != -1;
}

std::int32_t TaskThreadPool::getSuspensionLevel() const
{
    const juce::ScopedLock sl (lock);
    return suspendCount + 1;
}

//==============================================================================
void TaskThreadPool::beginBatch()
{
    const juce::ScopedLock sl (lock);
    ++batchCount;
}

void TaskThreadPool::endBatch()
{
    bool released = false;

    {
        const juce::ScopedLock sl (lock);

        jassert (batchCount != -1); // an end without a begin

        if (batchCount == -1 || --batchCount != -1)
            return;

        // Numbered from the last added to the first, so that the first is the newest and runs
        // first among equal priorities.
        for (auto it = pendingJobs.rbegin(); it != pendingJobs.rend(); ++it)
            insertJob (*it);

        released = ! pendingJobs.empty();
        pendingJobs.clear();
    }

    if (released)
        startThreads();
}

bool TaskThreadPool::removeAllJobs (bool interruptRunning, std::int32_t timeoutMs)
{
    {
        const juce::ScopedLock sl (lock);

        for (auto* job : pendingJobs)
        {
            job->pool = nullptr;
            job->shouldStop = true;
        }

        pendingJobs.clear();

        for (auto it = jobs.begin(); it != jobs.end();)
        {
            auto* job = *it;

            if (job->isActive)
            {
                if (interruptRunning)
                {
                    job->shouldStop = true;
                    job->task->requestCancel();
                }

                ++it;
            }
            else
            {
                takeOut (it++);
                letGo (job);
            }
        }
    }

    return waitUntil ([this] { return jobs.empty(); }, timeoutMs);
}

//==============================================================================
void TaskThreadPool::runJobLoop (TaskManagerThreadPoolThread& thread)
{
    const auto index = thread.getThreadIndex();

    while (! thread.threadShouldExit())
    {
        ThreadPoolTaskJob* job = nullptr;
        JobKey key {};
        bool held = false;

        {
            const juce::ScopedLock sl (lock);

            // Told to exit while it waited for the lock: it must not take a job it would then
            // abandon.
            if (thread.threadShouldExit())
                break;

            if (suspendCount != -1 || batchCount != -1)
            {
                held = true;
            }
            else if ((job = findJobFor (index)) != nullptr)
            {
                job->isActive = true;
                job->hasReturned = false;
                key = JobOrder::keyOf (job);
            }
        }

        if (held)
        {
            thread.wait (idleWaitMs);
            continue;
        }

        if (job != nullptr)
        {
            const auto result = job->runJob();
            lastJobEndTime = now();
            jobReturned (job, key, result);
            continue;
        }

        if (threadStopTimeout > 0 && idleForTooLong())
        {
            const juce::ScopedLock sl (lock);

            // Asked again under the lock: a job that left the set meanwhile has stored its
            // end time by now, and must not make its pool stop at once.
            if (jobs.empty() && idleForTooLong())
                signalThreadsToExit();
        }

        if (! thread.threadShouldExit())
            thread.wait (idleWaitMs);
    }
}

bool TaskThreadPool::idleForTooLong() const noexcept
{
    return now() - lastJobEndTime.load() > static_cast<std::uint32_t> (threadStopTimeout);
}

ThreadPoolTaskJob* TaskThreadPool::findJobFor (std::int32_t threadIndex) const
{
    for (auto it = jobs.rbegin(); it != jobs.rend(); ++it)
    {
        auto* job = *it;

        if (job->threadIndex == threadIndex && ! job->isActive && ! job->shouldStop)
            return job;
    }

    return nullptr;
}

void TaskThreadPool::jobReturned (ThreadPoolTaskJob* job, const JobKey& key, std::int32_t result)
{
    const juce::ScopedLock sl (lock);

    const auto it = jobs.find (key);

    if (it == jobs.end())
        return;

    job->isActive = false;

    if (result == ThreadPoolTaskJob::runAgain)
    {
        job->hasReturned = true;

        // The suspension that interrupted it was resumed before it returned (its wait timed
        // out): nobody else will let it run again.
        if (suspendCount == -1)
        {
            job->shouldStop = false;
            job->hasReturned = false;
        }

        return;
    }

    takeOut (it);

    if (auto* listener = job->listener)
    {
        if (result == ThreadPoolTaskJob::finished)
            listener->jobFinished (job);
        else
            listener->jobEnded (job);
    }

    letGo (job);
}

//==============================================================================
void TaskThreadPool::insertJob (ThreadPoolTaskJob* job)
{
    job->sequence = nextJobSequence();
    jobs.insert (job);
}

void TaskThreadPool::takeOut (JobSet::iterator it)
{
    auto* job = *it;
    job->shouldStop = true;
    job->hasReturned = true;
    jobs.erase (it);
}

void TaskThreadPool::letGo (ThreadPoolTaskJob* job)
{
    // The job's owner may free the job, and itself, as soon as it sees the job out of the pool:
    // the listener call that tells it so must have returned by then, and nothing of the job is
    // touched after this store.
    job->pool.store (nullptr, std::memory_order_release);
}

void TaskThreadPool::startThreads()
{
    // A thread that is still on its way out cannot be started yet: retry until every thread
    // runs and none is leaving. Starting only one of them would leave the jobs of the others
    // waiting for the next addJob.
    for (int attempt = 0; attempt < maxStartAttempts; ++attempt)
    {
        bool allRunning = true;

        for (auto& thread : threads)
        {
            if (! thread->isThreadRunning())
                thread->startThread (threadPriority);

            if (! thread->isThreadRunning() || thread->threadShouldExit())
                allRunning = false;
        }

        if (allRunning)
            return;

        juce::Thread::sleep (startRetryMs);
    }
}

void TaskThreadPool::signalThreadsToExit()
{
    for (auto& thread : threads)
    {
        thread->signalThreadShouldExit();
        thread->notify();
    }
}

void TaskThreadPool::notifyThreads()
{
    for (auto& thread : threads)
        thread->notify();
}

bool TaskThreadPool::waitUntil (const std::function<bool()>& isDone, std::int32_t timeoutMs,
                                const std::function<void()>& betweenPolls) const
{
    const auto start = now();

    for (;;)
    {
        {
            const juce::ScopedLock sl (lock);

            if (isDone())
                return true;
        }

        if (timeoutMs >= 0 && now() - start >= static_cast<std::uint32_t> (timeoutMs))
            return false;

        juce::Thread::sleep (pollIntervalMs);

        if (betweenPolls)
            betweenPolls();
    }
}

} // namespace task
