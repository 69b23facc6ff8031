#pragma once

#include "task/DecoratedTask.h"

namespace task
{

/** Runs the wrapped task at once, on the thread that starts it, and turns its success or
    failure into a complete task life: finished at 100 % or aborted at 0 %. The wrapped task's
    progress, texts and properties reach this task's listeners only while the work runs.

    Used inside task sequences and progress windows. Not copyable. */
class SerialTask : public DecoratedTask
{
public:
    /** Takes ownership of the task to run. */
    explicit SerialTask (Task* task);

    /** Runs the wrapped task with this task's manager, then finishes or aborts; always true. */
    bool launch() override;

    /** Asks the wrapped work to stop: it sees shouldContinue turn false. Any thread. */
    void cancel() override;

    JUCE_DECLARE_NON_COPYABLE (SerialTask)
};

} // namespace task
