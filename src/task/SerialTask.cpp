#include "task/SerialTask.h"

namespace task
{

SerialTask::SerialTask (Task* task) : DecoratedTask (task)
{
}

bool SerialTask::launch()
{
    auto* wrapped = getDecoratedTask();

    wrapped->addListener (this);
    const auto succeeded = wrapped->start (getTaskManager());
    wrapped->removeListener (this);

    if (succeeded)
        finish();
    else
        abort();

    return true;
}

void SerialTask::cancel()
{
    getDecoratedTask()->requestCancel();
}

} // namespace task
