#pragma once

#include "task/Task.h"
#include "task/TaskListener.h"

#include <memory>

namespace task
{

/** A task that wraps another one: it shows the wrapped task's name, title and status text as
    its own and passes the wrapped task's changes on to its own listeners. Each subclass decides
    when it starts listening to the wrapped task and how the work is run.

    Owns the wrapped task, which nobody else may delete. Notifications are relayed on the thread
    that changed the wrapped task. Not copyable. */
class DecoratedTask : public Task,
                      public TaskListener
{
public:
    /** Takes ownership of decorated (not null). */
    explicit DecoratedTask (Task* decorated);

    /** Deletes the wrapped task. */
    ~DecoratedTask() override;

    const juce::String& getName() const override;
    const juce::String& getStatusText() const override;
    juce::String copyStatusText() const override;
    const juce::String& getTitle() const override;

    Task* getDecoratedTask() const noexcept { return decorated.get(); }

    //==============================================================================
    // As a listener of the wrapped task.
    void taskStarted (Task*) override {}
    void taskAborted (Task*) override {}
    void taskFinished (Task*) override {}
    void taskTitleChanged (Task* task) override;
    void taskStatusTextChanged (Task* task) override;
    void taskProgressChanged (Task* task, float progress) override;
    void taskPropertyChanged (Task* task, const lube::Id& key) override;

protected:
    /** Copies the source's value under key (empty when absent) into this task's properties. */
    void copyProperty (const Task& source, const lube::Id& key, bool notify);

private:
    const std::unique_ptr<Task> decorated;

    JUCE_DECLARE_NON_COPYABLE (DecoratedTask)
};

} // namespace task
