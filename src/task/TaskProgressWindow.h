#pragma once

#include "task/TaskListener.h"
#include "vice/ViceThreadWithProgressWindow.h"

#include <memory>

namespace task
{

class Task;
class TaskManager;

/** Runs one task on the worker thread of a modal progress window with a cancel button
    (collection backup and restore, row exports). The window shows the task's title, status
    text and progress; cancelling it cancels the task and then waits, without limit, until the
    task's work has returned.

    Use from the message thread: create it with a SerialTask around the work and the program's
    task manager, call runThread (5), then destroy it. The listener
    operations run on the worker thread and only store what the window shows.

    Owns the task. Not copyable. */
class TaskProgressWindow : public vice::ViceThreadWithProgressWindow,
                           public TaskListener
{
public:
    /** Takes ownership of task (not null); manager is not owned. The window has a cancel
        button and waits without limit for the task to return. */
    TaskProgressWindow (Task* task, TaskManager* manager);

    /** Waits for the worker thread, then deletes the task. */
    ~TaskProgressWindow() override;

    Task* getTask() const noexcept { return task.get(); }

    /** The worker thread's body: runs the task. */
    void run() override;

    /** Message thread: cancels the task. */
    void userCancelled() override;

    //==============================================================================
    // As a listener of the task, on the worker thread.
    void taskAborted (Task*) override {}
    void taskFinished (Task*) override {}
    void taskTitleChanged (Task* task) override;
    void taskStatusTextChanged (Task* task) override;
    void taskProgressChanged (Task* task, float progress) override;

private:
    const std::unique_ptr<Task> task;
    TaskManager* const manager;

    JUCE_DECLARE_NON_COPYABLE (TaskProgressWindow)
};

} // namespace task
