#pragma once

#include "task/AsyncThreadedTask.h"
#include "task/TaskListener.h"
#include "task/TaskTelltale.h"

#include "core/Ref.h"
#include "lube/types/IdSelection.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

namespace task
{

/** Creates the background tasks for objects of type T (collection tracks, album rows, remote
    tracks, online services), one per object at most, and frees them once they ended.

    createTask wraps the work in an AsyncThreadedTask and keeps it under its object until the
    task finishes (or, when this owner cancelled it, aborts); the ended task is released from the
    owner's own asynchronous update, outside the task's notification. A task that aborts without
    being cancelled by the owner stays listed under its object.

    T is reference-counted; cancelTasksFor also needs T::getId() → lube::Id (browser rows).
    Message thread only; no locks. Not copyable. */
template <class T>
class AsyncTaskOwner : public TaskListener,
                       public juce::AsyncUpdater
{
public:
    using TaskRef = core::Ref<AsyncThreadedTask>;

    AsyncTaskOwner() = default;

    /** Cancels every task it still holds. */
    ~AsyncTaskOwner() override
    {
        stopAllTasks();
        cancelPendingUpdate();
    }

    /** Wraps task (owned from now on) for object, listens to it, tells the telltale, and keeps
        it under object, releasing (neither cancelling nor telling) the task kept there before.
        The caller starts it with Task::start (task, manager). */
    virtual TaskRef createTask (const core::Ref<T>& object, Task* task, float priority, std::int32_t threadIndex)
    {
        TaskRef created (new AsyncThreadedTask (task, priority, threadIndex));
        created->addListener (this);

        if (auto* telltale = TaskTelltale::getInstance())
            telltale->taskLaunched (created.get());

        auto& slot = running[object];

        // The replaced task runs on unwatched: its end is no longer this owner's business.
        if (slot != nullptr)
            slot->removeListener (this);

        slot = created;
        return created;
    }

    bool hasTask (const core::Ref<T>& object) const { return running.contains (object); }

    /** The task kept under object, or null. */
    TaskRef getTask (const core::Ref<T>& object) const
    {
        const auto it = running.find (object);
        return it != running.end() ? it->second : TaskRef();
    }

    /** Cancels and forgets the object's task; its end is awaited in the cancelled set. False
        when the object has none. */
    bool cancelTask (const core::Ref<T>& object)
    {
        const auto it = running.find (object);

        if (it == running.end())
            return false;

        auto cancelling = it->second;
        cancelled.insert (cancelling);
        running.erase (it);
        cancelling->cancel();
        return true;
    }

    /** Cancels the tasks of the objects whose ids are selected; their ends are awaited in the
        cancelled set. */
    void cancelTasksFor (const lube::IdSelection& selection)
    {
        std::vector<TaskRef> toCancel;

        for (auto it = running.begin(); it != running.end();)
        {
            if (selection.contains (it->first->getId()))
            {
                cancelled.insert (it->second);
                toCancel.push_back (it->second);
                it = running.erase (it);
            }
            else
            {
                ++it;
            }
        }

        for (auto& t : toCancel)
            t->cancel();
    }

    /** Cancels every running task, stops listening to all of them and releases them. */
    bool stopAllTasks()
    {
        for (auto& [object, t] : running)
        {
            t->cancel();
            t->removeListener (this);
        }

        // Cancelled tasks whose end has not arrived yet would otherwise keep telling this owner.
        for (auto& t : cancelled)
            t->removeListener (this);

        running.clear();
        ended.clear();
        cancelled.clear();
        return true;
    }

    //==============================================================================
    void taskFinished (Task* t) override
    {
        const auto it = std::find_if (running.begin(), running.end(),
                                      [t] (const auto& entry) { return entry.second.get() == t; });

        if (it == running.end())
        {
            taskAborted (t);
            return;
        }

        t->removeListener (this);
        ended.insert (it->second);
        triggerAsyncUpdate();
        running.erase (it);
    }

    void taskAborted (Task* t) override
    {
        const auto it = std::find_if (cancelled.begin(), cancelled.end(), [t] (const TaskRef& c) { return c.get() == t; });

        if (it == cancelled.end())
            return;

        t->removeListener (this);
        ended.insert (*it);
        cancelled.erase (it);
        triggerAsyncUpdate();
    }

    /** Releases the ended tasks; one whose last reference this was is destroyed now. */
    void handleAsyncUpdate() override { ended.clear(); }

protected:
    const std::map<core::Ref<T>, TaskRef>& getRunningTasks() const noexcept { return running; }

private:
    std::map<core::Ref<T>, TaskRef> running;
    std::set<TaskRef> ended;
    std::set<TaskRef> cancelled;

    JUCE_DECLARE_NON_COPYABLE (AsyncTaskOwner)
};

} // namespace task
