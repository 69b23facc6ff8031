#include "vice/ViceThreadWithProgressWindow.h"

namespace vice
{

namespace
{
// Callers speak in the 0 to 10 scale of thread priorities; JUCE 7 has five levels.
juce::Thread::Priority toThreadPriority (int priority) noexcept
{
    if (priority >= 9)
        return juce::Thread::Priority::highest;

    if (priority >= 7)
        return juce::Thread::Priority::high;

    if (priority >= 4)
        return juce::Thread::Priority::normal;

    if (priority >= 2)
        return juce::Thread::Priority::low;

    return juce::Thread::Priority::background;
}
} // namespace

ViceThreadWithProgressWindow::ViceThreadWithProgressWindow (const juce::String& windowTitle,
                                                            bool hasCancelButton,
                                                            int stopTimeoutMs)
    : juce::ThreadWithProgressWindow (windowTitle, true, hasCancelButton, stopTimeoutMs),
      title (windowTitle)
{
    auto* window = getAlertWindow();
    window->centreWithSize (400, 150);

    // JUCE stops the thread on the next timer tick after a cancel; the job hears of the cancel
    // first, so that a job that does not poll its thread's exit flag can still end.
    for (auto* child : window->getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child))
        {
            button->onClick = [this, window, button]
            {
                userCancelled = true;
                threadCancelled();
                window->exitModalState (button->getCommandID());
            };
        }
    }
}

ViceThreadWithProgressWindow::~ViceThreadWithProgressWindow()
{
    cancelPendingUpdate();
}

bool ViceThreadWithProgressWindow::runThread (int priority)
{
    return runThread (toThreadPriority (priority));
}

bool ViceThreadWithProgressWindow::runThread (juce::Thread::Priority priority)
{
    userCancelled = false;
    launchThread (priority);

    auto* window = getAlertWindow();
    auto* messageManager = juce::MessageManager::getInstance();

    // The window's timer ends the modal state when the job ends; a cancel ends it at once, and
    // the timer's next tick then stops the thread.
    while (window->isCurrentlyModal (false) || (userCancelled && isThreadRunning()))
    {
        if (! messageManager->runDispatchLoopUntil (5))
        {
            // Told to quit: nothing is dispatched any more, so the timer never ticks again. The
            // job is not cut short, so that what it writes is whole.
            while (isThreadRunning())
                juce::Thread::sleep (5);

            window->exitModalState (1);
            window->setVisible (false);
            break;
        }
    }

    return ! userCancelled;
}

void ViceThreadWithProgressWindow::setProgress (double progress)
{
    const juce::ScopedLock sl (lock);
    juce::ThreadWithProgressWindow::setProgress (progress);
}

void ViceThreadWithProgressWindow::setTitle (const juce::String& newTitle)
{
    {
        const juce::ScopedLock sl (lock);
        title = newTitle;
    }

    triggerAsyncUpdate();
}

void ViceThreadWithProgressWindow::setStatusMessage (const juce::String& message)
{
    {
        const juce::ScopedLock sl (lock);
        statusHistory.add (message);
    }

    juce::ThreadWithProgressWindow::setStatusMessage (message);
}

void ViceThreadWithProgressWindow::setLookAndFeel (juce::LookAndFeel* lookAndFeel)
{
    getAlertWindow()->setLookAndFeel (lookAndFeel);
}

juce::String ViceThreadWithProgressWindow::getTitle() const
{
    const juce::ScopedLock sl (lock);
    return title;
}

juce::StringArray ViceThreadWithProgressWindow::getStatusHistory() const
{
    const juce::ScopedLock sl (lock);
    return statusHistory;
}

void ViceThreadWithProgressWindow::handleAsyncUpdate()
{
    auto* window = getAlertWindow();
    window->setName (getTitle());
    window->repaint();
}

} // namespace vice
