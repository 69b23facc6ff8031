#include "task/TaskProgressWindow.h"

#include "task/Task.h"

namespace task
{

TaskProgressWindow::TaskProgressWindow (Task* windowTask, TaskManager* taskManager)
    : vice::ViceThreadWithProgressWindow ({}, true, -1), task (windowTask), manager (taskManager)
{
}

TaskProgressWindow::~TaskProgressWindow()
{
    // The task is deleted below: its work must have returned first.
    stopThread (-1);
}

void TaskProgressWindow::run()
{
    task->addListener (this);

    setProgress (-1.0);
    setTitle (task->getTitle());
    setStatusMessage (task->getStatusText());

    task->start (manager);

    task->removeListener (this);
    // The window closes now rather than at its next tick.
    finishNow();
}

void TaskProgressWindow::userCancelled()
{
    task->cancel();
}

void TaskProgressWindow::taskTitleChanged (Task* source)
{
    setTitle (source->getTitle());
}

void TaskProgressWindow::taskStatusTextChanged (Task* source)
{
    setStatusMessage (source->getStatusText());
}

void TaskProgressWindow::taskProgressChanged (Task*, float progress)
{
    setProgress (static_cast<double> (progress) * 0.01);
}

} // namespace task
