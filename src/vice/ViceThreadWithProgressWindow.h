#pragma once

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace vice
{

/** A worker thread paired with a modal progress window: the subclass does its job in run()
    and reports from there; the caller, on the message thread, calls runThread, which shows the
    window modally until the job ends or the user cancels, and then destroys the object.

    The least of the toolkit's window that its first users need, on JUCE's
    ThreadWithProgressWindow: a 400 x 150 window with title, status message, a progress bar
    (activity without a fraction for a negative value) and, when asked, a Cancel button (Escape
    and Return). Until the toolkit's own window exists it also keeps every status message it
    was given, so that a job's tests can read the sequence.

    Threads: the constructor, destructor, runThread and setLookAndFeel belong to the message
    thread; setTitle, setStatusMessage and setProgress may be called from any thread (the worker
    usually) and only store their value under the window's lock. Not copyable. */
class ViceThreadWithProgressWindow : public juce::ThreadWithProgressWindow,
                                     private juce::AsyncUpdater
{
public:
    /** The stop time-out is how long the window waits for the thread once it closes or was
        cancelled (-1 without limit). */
    ViceThreadWithProgressWindow (const juce::String& title, bool hasCancelButton, int stopTimeoutMs);

    /** Stops the thread (with the time-out) if it still runs. */
    ~ViceThreadWithProgressWindow() override;

    /** Starts the thread and shows the window modally until the thread's run returns or the
        user cancels. True when it ended by itself. Message thread.

        Unlike JUCE's own loop, this one also ends when the message loop is told to quit
        meanwhile (JUCE's would spin for ever, its window's timer never running again): the
        job is then left to finish without the window. */
    bool runThread (juce::Thread::Priority priority = juce::Thread::Priority::normal);

    /** The same with a priority on the 0 to 10 scale, 5 being normal. */
    bool runThread (int priority);

    /** A fraction 0 to 1; a negative value shows activity without a fraction. */
    virtual void setProgress (double progress);

    /** Message thread, when the user cancelled, before the window stops the thread: the place
        to tell the job to end. Does nothing here. */
    virtual void threadCancelled() {}

    void setTitle (const juce::String& title);
    void setStatusMessage (const juce::String& message);

    /** The look and feel the window paints with (not owned; must outlive the window). */
    void setLookAndFeel (juce::LookAndFeel* lookAndFeel);

    juce::String getTitle() const;
    juce::StringArray getStatusHistory() const;

private:
    void handleAsyncUpdate() override;

    juce::CriticalSection lock;
    bool userCancelled = false;
    juce::String title;                 // guarded by lock
    juce::StringArray statusHistory;    // guarded by lock

    JUCE_DECLARE_NON_COPYABLE (ViceThreadWithProgressWindow)
};

} // namespace vice
