#include "task/DecoratedTask.h"

namespace task
{

DecoratedTask::DecoratedTask (Task* wrapped) : Task (wrapped->getName()), decorated (wrapped)
{
}

DecoratedTask::~DecoratedTask()
{
    decorated->removeListener (this);
}

const juce::String& DecoratedTask::getName() const
{
    return decorated->getName();
}

const juce::String& DecoratedTask::getStatusText() const
{
    return decorated->getStatusText();
}

juce::String DecoratedTask::copyStatusText() const
{
    return decorated->copyStatusText();
}

const juce::String& DecoratedTask::getTitle() const
{
    return decorated->getTitle();
}

void DecoratedTask::taskTitleChanged (Task*)
{
    setTitle (decorated->getTitle(), true);
}

void DecoratedTask::taskStatusTextChanged (Task*)
{
    setStatusText (decorated->getStatusText(), true);
}

void DecoratedTask::taskProgressChanged (Task*, float progress)
{
    setProgress (progress, true);
}

void DecoratedTask::taskPropertyChanged (Task*, const lube::Id& key)
{
    copyProperty (*decorated, key, true);
}

void DecoratedTask::copyProperty (const Task& source, const lube::Id& key, bool notify)
{
    lube::Value value;
    source.getProperty (key, value);
    setProperty (key, value, notify);
}

} // namespace task
