#include "task/AsyncThreadedTask.h"

#include "task/TaskManager.h"
#include "task/TaskTelltale.h"

#include "core/Ref.h"

#include <utility>

namespace task
{

namespace
{

constexpr std::int32_t cancelTimeoutMs = 10000;

} // namespace

AsyncThreadedTask::AsyncThreadedTask (Task* task, float priority, std::int32_t threadIndex) : DecoratedTask (task)
{
    task->addListener (this);
    job = std::make_unique<ThreadPoolTaskJob> (this, task, priority, threadIndex);
    job->setListener (this);
}

AsyncThreadedTask::~AsyncThreadedTask()
{
    beingDestroyed = true;

    // Listeners still hear the outcome that arrived just before the last reference went.
    handleUpdateNowIfNeeded();

    TaskTelltale::taskDestroyed (this);

    // The job's own reference to this task keeps it alive while a pool holds the job.
    jassert (! job->isInPool());
    job.reset();
}

bool AsyncThreadedTask::launch()
{
    if (auto* manager = getTaskManager())
    {
        leavingPool = false;
        takePoolReference();
        manager->addJob (job.get());
    }

    return true;
}

void AsyncThreadedTask::cancel()
{
    if (auto* manager = getTaskManager())
        manager->removeJob (job.get(), true, cancelTimeoutMs);

    // A job that the pool dropped without telling anyone (removeAllJobs) ends its stay here.
    releasePoolReferenceIfOutOfPool();
}

//==============================================================================
void AsyncThreadedTask::taskStarted (Task*)
{
    raise (startedEvent);
}

void AsyncThreadedTask::taskProgressChanged (Task*, float progress)
{
    setProgress (progress, false);
    raise (progressEvent);
}

void AsyncThreadedTask::taskPropertyChanged (Task*, const lube::Id& key)
{
    copyProperty (*getDecoratedTask(), key, false);
    raise (propertyEvent, &key);
}

void AsyncThreadedTask::jobEnded (ThreadPoolTaskJob*)
{
    // Called under the pool's lock: the event lock nests inside it, never the other way round.
    leavingPool = true;
    raise (endedEvent);
}

void AsyncThreadedTask::jobFinished (ThreadPoolTaskJob*)
{
    leavingPool = true;
    raise (finishedEvent);
}

void AsyncThreadedTask::raise (Event event, const lube::Id* key)
{
    {
        const juce::ScopedLock sl (eventLock);
        pendingEvents.insert (event);

        if (key != nullptr)
            pendingKeys.insert (*key);
    }

    triggerAsyncUpdate();
}

//==============================================================================
void AsyncThreadedTask::handleAsyncUpdate()
{
    std::set<std::int32_t> events;
    std::set<lube::Id> keys;

    {
        const juce::ScopedLock sl (eventLock);
        std::swap (events, pendingEvents);
        std::swap (keys, pendingKeys);
    }

    if (! events.empty())
    {
        if (events.contains (startedEvent))
            notifyStarted();

        if (events.contains (progressEvent))
            notifyProgress();

        if (events.contains (propertyEvent))
            for (const auto& key : keys)
                notifyPropertyChanged (key);

        if (events.contains (finishedEvent))
            finish();
        else if (events.contains (endedEvent))
            abort();
    }

    // The pool lets go of the job only after this task heard of its end, so the delivery may
    // come a moment too early: it is made again until the job is out, and only then is the
    // pool's reference dropped.
    if (leavingPool.load())
    {
        if (job->isInPool())
        {
            triggerAsyncUpdate();
            return;
        }

        leavingPool = false;
    }

    // Last: this may hand over the final reference.
    releasePoolReferenceIfOutOfPool();
}

//==============================================================================
void AsyncThreadedTask::takePoolReference()
{
    if (! poolHoldsReference.exchange (true))
        addReference();
}

void AsyncThreadedTask::releasePoolReferenceIfOutOfPool()
{
    if (beingDestroyed || job->isInPool() || ! poolHoldsReference.exchange (false))
        return;

    // The caller is still inside one of this task's methods, so the reference is not dropped
    // here: it travels to the message loop and is dropped there, possibly as the last one.
    // Callers return right after this call, in case no message loop can take it and it goes
    // at once.
    core::Ref<AsyncThreadedTask> keep (this);
    release();
    juce::MessageManager::callAsync ([keep = std::move (keep)] {});
}

} // namespace task
