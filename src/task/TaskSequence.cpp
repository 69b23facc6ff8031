#include "task/TaskSequence.h"

namespace task
{

TaskSequence::TaskSequence (const juce::String& name) : Task (name)
{
}

TaskSequence::~TaskSequence()
{
    if (current != nullptr)
        current->removeListener (this);
}

void TaskSequence::addTask (Task* task)
{
    jassert (task != nullptr);
    tasks.emplace_back (task);
}

bool TaskSequence::launch()
{
    queue.clear();

    for (auto& task : tasks)
        queue.push_back (task.get());

    startNext();
    return true;
}

void TaskSequence::cancel()
{
    if (current != nullptr)
        current->cancel();
}

void TaskSequence::startNext()
{
    current = nullptr;

    if (! queue.empty())
    {
        current = queue.front();
        queue.pop_front();
    }

    if (current == nullptr)
    {
        finish();
        return;
    }

    current->addListener (this);
    current->start (getTaskManager());
}

//==============================================================================
void TaskSequence::taskFinished (Task* task)
{
    if (task != current)
        return;

    current->removeListener (this);

    // A sub-task that ran at once on this thread is still inside its finished notification
    // here: the next one starts from within it.
    startNext();
}

void TaskSequence::taskAborted (Task* task)
{
    if (task != current)
        return;

    current->removeListener (this);
    current = nullptr;
    queue.clear();
    abort();
}

void TaskSequence::taskTitleChanged (Task* task)
{
    setTitle (task->getTitle(), true);
}

void TaskSequence::taskStatusTextChanged (Task* task)
{
    setStatusText (task->getStatusText(), true);
}

void TaskSequence::taskProgressChanged (Task*, float progress)
{
    const auto total = static_cast<float> (tasks.size());
    const auto done = total - static_cast<float> (queue.size()) - 1.0f;

    setProgress ((100.0f * done + progress) / total, true);
}

void TaskSequence::taskPropertyChanged (Task* task, const lube::Id& key)
{
    lube::Value value;
    task->getProperty (key, value);
    setProperty (key, value, true);
}

} // namespace task
