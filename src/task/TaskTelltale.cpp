#include "task/TaskTelltale.h"

#include "task/Task.h"

#include "core/ProcessSingleton.h"

namespace task
{

namespace
{
constinit core::ProcessSingleton<TaskTelltale> instance;
} // namespace

TaskTelltale* TaskTelltale::getInstance()
{
    return instance.get ([] { return new TaskTelltale(); });
}

void TaskTelltale::taskDestroyed (Task* task)
{
    if (auto* telltale = instance.getWithoutCreating())
        telltale->forget (task, false);
}

TaskTelltale::~TaskTelltale()
{
    instance.forget (this);

    for (auto& [task, text] : descriptions)
        task->removeListener (this);
}

void TaskTelltale::taskLaunched (Task* task)
{
    descriptions[task] = task->getName() + ";" + task->getStatusText();
    task->addListener (this);
}

void TaskTelltale::taskAborted (Task* task)
{
    forget (task, true);
}

void TaskTelltale::taskFinished (Task* task)
{
    forget (task, true);
}

void TaskTelltale::forget (Task* task, bool stopListening)
{
    if (descriptions.erase (task) != 0 && stopListening)
        task->removeListener (this);
}

bool TaskTelltale::getRunningTaskDescriptions (juce::StringArray& out) const
{
    for (const auto& [task, text] : descriptions)
        out.addIfNotAlreadyThere (text);

    return ! out.isEmpty();
}

} // namespace task
