#pragma once

#include "lube/Id.h"

namespace task
{

class Task;

/** Hears the life of a task. Not owned by the tasks it listens to.

    Calls arrive on the thread that changed the task: for work running on a pool thread that is
    the pool thread, so a listener that touches the user interface must move the news to the
    message thread itself (the asynchronous task wrapper does). */
class TaskListener
{
public:
    virtual ~TaskListener() = default;

    virtual void taskStarted (Task*) {}
    virtual void taskAborted (Task* task) = 0;
    virtual void taskFinished (Task* task) = 0;
    virtual void taskTitleChanged (Task*) {}
    virtual void taskStatusTextChanged (Task*) {}
    virtual void taskProgressChanged (Task*, float /*progress*/) {}
    virtual void taskPropertyChanged (Task*, const lube::Id& /*key*/) {}

    /** Not sent by the task itself: whoever creates a task on behalf of the user calls it
        directly on the listeners that keep track of running work. */
    virtual void taskLaunched (Task*) {}
};

} // namespace task
