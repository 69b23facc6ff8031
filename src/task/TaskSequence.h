#pragma once

#include "task/Task.h"
#include "task/TaskListener.h"

#include <deque>
#include <memory>

namespace task
{

/** Runs its sub-tasks one after the other as one task (a browser node's export with its
    sub-nodes, say). Each sub-task starts when the one before has finished; the first that
    aborts aborts the sequence and the rest do not run. The sequence's progress spreads evenly
    over the sub-tasks; its title and status text follow the running sub-task's.

    Sub-tasks are added before launch and owned from then on. The sequence runs on the thread
    that starts it: a sub-task that ends on another thread (an asynchronous one) starts the next
    on that thread. Not copyable. */
class TaskSequence : public Task,
                     public TaskListener
{
public:
    explicit TaskSequence (const juce::String& name);

    /** Deletes every sub-task. */
    ~TaskSequence() override;

    /** Appends a sub-task (not null) and takes ownership of it. */
    void addTask (Task* task);

    /** Starts the first sub-task; finishes at once when there is none. Always true. */
    bool launch() override;

    /** Cancels the running sub-task; nothing when none runs. */
    void cancel() override;

    //==============================================================================
    // As a listener of the running sub-task.
    void taskStarted (Task*) override {}
    void taskAborted (Task* task) override;
    void taskFinished (Task* task) override;
    void taskTitleChanged (Task* task) override;
    void taskStatusTextChanged (Task* task) override;
    void taskProgressChanged (Task* task, float progress) override;
    void taskPropertyChanged (Task* task, const lube::Id& key) override;

private:
    /** Takes the next sub-task from the queue and starts it, or finishes the sequence. */
    void startNext();

    Task* current = nullptr;
    std::deque<Task*> queue;
    std::deque<std::unique_ptr<Task>> tasks;

    JUCE_DECLARE_NON_COPYABLE (TaskSequence)
};

} // namespace task
