#include "task/TaskTelltale.h"

#include "task/Task.h"

#include <mutex>

namespace task
{

namespace
{

std::mutex instanceLock;
TaskTelltale* instance = nullptr;
bool creating = false;
bool deleted = false;

} // namespace

TaskTelltale* TaskTelltale::getInstance()
{
    const std::lock_guard<std::mutex> guard (instanceLock);

    if (instance == nullptr && ! creating && ! deleted)
    {
        creating = true;
        instance = new TaskTelltale();
        creating = false;
    }

    return instance;
}

void TaskTelltale::taskDestroyed (Task* task)
{
    TaskTelltale* telltale = nullptr;

    {
        const std::lock_guard<std::mutex> guard (instanceLock);
        telltale = instance;
    }

    if (telltale != nullptr)
        telltale->forget (task, false);
}

TaskTelltale::~TaskTelltale()
{
    {
        const std::lock_guard<std::mutex> guard (instanceLock);

        if (instance == this)
            instance = nullptr;

        deleted = true;
    }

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
