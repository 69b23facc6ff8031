#pragma once

#include "task/TaskListener.h"

#include <juce_events/juce_events.h>

#include <map>

namespace task
{

/** Remembers which background tasks are running, so that the quit request can list them.

    A task owner tells it of each task it creates (taskLaunched); the telltale keeps the task's
    "name;status" text until the task finishes, aborts or is destroyed. It takes no reference:
    a task it was told of must call taskDestroyed from its destructor (the asynchronous tasks
    do), so that a task that never ended does not stay listed under a dead pointer.

    One instance per process, deleted at shutdown with the other DeletedAtShutdown objects and
    never created again afterwards. Message thread only. */
class TaskTelltale : public TaskListener,
                     public juce::DeletedAtShutdown
{
public:
    /** Created on first use; null once it has been deleted (and while it is being created). */
    static TaskTelltale* getInstance();

    /** Forgets a task that is being destroyed; nothing when no telltale exists. */
    static void taskDestroyed (Task* task);

    /** Stops listening to the tasks it still lists. */
    ~TaskTelltale() override;

    /** Stores "name;status" under the task and listens to it. */
    void taskLaunched (Task* task) override;
    void taskAborted (Task* task) override;
    void taskFinished (Task* task) override;

    /** Appends every stored text that the array does not hold yet (exact comparison), in the
        order of the tasks' addresses; answers whether the array is non-empty afterwards. */
    bool getRunningTaskDescriptions (juce::StringArray& descriptions) const;

private:
    TaskTelltale() = default;

    void forget (Task* task, bool stopListening);

    std::map<Task*, juce::String> descriptions;

    JUCE_DECLARE_NON_COPYABLE (TaskTelltale)
};

} // namespace task
