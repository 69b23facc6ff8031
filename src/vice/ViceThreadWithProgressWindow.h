#pragma once

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace vice
{

/** Told by a progress window that runs without its own modal loop: polled for whether the
    caller should stop waiting, and told when the window was dismissed (a button, Escape or the
    job's finishNow). Message thread. */
class ProgressWindowWaiter
{
public:
    virtual ~ProgressWindowWaiter() = default;
    virtual bool shouldStopWaiting() = 0;
    virtual void windowDismissed() = 0;
};

/** A progress bar that paints straight from a shared fraction that another thread writes: a
    whole percentage for 0 and above (no upper bound), the look and feel's busy bar without
    text for a negative value. Message thread; the value may change on any thread. */
namespace detail
{
/** The plain copy of the shared value that juce::ProgressBar watches to animate and repaint;
    a base so that it exists before the bar reads it. */
struct ProgressMirror
{
    double mirroredValue = 0.0;
};
} // namespace detail

class ViceProgressBar : private detail::ProgressMirror,
                        public juce::ProgressBar
{
public:
    explicit ViceProgressBar (const std::atomic<double>& value);
    ~ViceProgressBar() override;

    void paint (juce::Graphics& g) override;

    /** The text the bar shows for a value: "" when negative, else the nearest whole
        percentage and "%". */
    static juce::String textFor (double value);

    /** The text it shows now. */
    juce::String getDisplayedText() const { return textFor (shared.load()); }

private:
    void followSharedValue();

    struct Follower : juce::Timer
    {
        explicit Follower (ViceProgressBar& bar) : owner (bar) {}
        void timerCallback() override { owner.followSharedValue(); }
        ViceProgressBar& owner;
    };

    const std::atomic<double>& shared;
    Follower follower { *this };

    JUCE_DECLARE_NON_COPYABLE (ViceProgressBar)
};

/** Runs one long job on a worker thread behind a small modal window showing the job's title,
    a status message, a progress bar and, when asked, a Cancel button (Escape and Return are its
    shortcuts). A subclass does the job in run() and reports from there; the caller constructs
    it, calls runThread on the message thread, which returns when the job has ended or the user
    cancelled, and then destroys it.

    The thread is never killed: stopping it signals it and waits until run() returns, logging
    once when that takes longer than the cancelling time-out; the program stays usable during
    that longer wait.

    Threads: the constructor, destructor, runThread, setLookAndFeel and getWindow belong to the
    message thread; setTitle, setStatusMessage, setProgress, refreshWindow and finishNow may be
    called from any thread (the worker usually) and only store their value or raise a flag that
    the message thread acts on. The modal loop dispatches other messages meanwhile, so the
    program's timers keep running during runThread. Not copyable. */
class ViceThreadWithProgressWindow : public juce::Thread,
                                     private juce::Timer,
                                     private juce::AsyncUpdater
{
public:
    class ProgressWindow;

    /** The cancelling time-out (ms, -1 without limit) is how long a stop waits before it logs
        that the job still runs; it then waits on. */
    ViceThreadWithProgressWindow (const juce::String& title, bool hasCancelButton, int cancellingTimeOutMs);

    /** Stops the thread (it may have ended already) before the window goes. */
    ~ViceThreadWithProgressWindow() override;

    /** Starts the thread (priority on the 0 to 10 scale, 5 normal) and shows the window modally
        until the job ends or the user cancels. True when the job ended by itself; false when
        the user cancelled (Cancel, or Escape while the job still ran) or the waiter stopped the
        wait. With a waiter no modal loop runs: the waiter is polled every 400 ms instead.
        Message thread. */
    bool runThread (int priority = 5, ProgressWindowWaiter* waiter = nullptr);

    /** A fraction 0 to 1; a negative value shows the busy bar. Any thread. */
    virtual void setProgress (double progress);

    /** Message thread, when the user cancelled, before the thread is asked to stop: the place to
        tell a job that does not poll threadShouldExit to end. Does nothing here. */
    virtual void userCancelled() {}

    void setTitle (const juce::String& title);
    void setStatusMessage (const juce::String& message);

    /** Hands title and message to the window without waiting for its next tick. Any thread. */
    void refreshWindow();

    /** Closes the window without waiting for the next tick: called by the job as its last act.
        Any thread; the window is closed on the message thread. */
    void finishNow();

    /** The look and feel the window paints with (not owned; must outlive the window). */
    void setLookAndFeel (juce::LookAndFeel* lookAndFeel);

    /** Signals the thread to exit and waits until it has: never kills it. With a time-out of 0
        or more it logs once when the thread still runs after that long, then waits on; on the
        message thread the window then tells the user that the job did not stop, and the
        program's messages are dispatched until it ends, so the interface stays usable. Always
        true. Hides juce::Thread::stopThread, which would kill the thread. */
    bool stopThread (int timeOutMs);

    juce::String getTitle() const;
    juce::String getStatusMessage() const;
    double getProgress() const noexcept { return progress.load(); }

    ProgressWindow& getWindow() noexcept { return *window; }

private:
    void timerCallback() override;
    void handleAsyncUpdate() override;
    void passTextsToWindow();
    void waitWhileTheProgramGoesOn();

    juce::String title;                          // guarded by lock
    std::atomic<double> progress { 0.0 };
    juce::String message;                        // guarded by lock
    const int cancellingTimeOut;
    std::unique_ptr<ProgressWindow> window;
    juce::CriticalSection lock;
    std::atomic<bool> finishRequested { false };

    JUCE_DECLARE_NON_COPYABLE (ViceThreadWithProgressWindow)
};

/** The window of a ViceThreadWithProgressWindow: fixed size, draggable, painted with the look
    and feel's alert-window colours; a title area, the message centred under it, the progress
    bar and the optional Cancel button. Message thread only. */
class ViceThreadWithProgressWindow::ProgressWindow : public juce::TopLevelWindow,
                                                     private juce::Button::Listener
{
public:
    /** The worker lets Escape tell a dismissal while the job runs from a normal end. */
    ProgressWindow (const juce::String& title, const juce::String& message, juce::Component* associatedComponent,
                    const std::atomic<double>& progress, bool hasCancelButton, juce::Thread& worker);
    ~ProgressWindow() override;

    /** Cuts the text to 2048 characters; an unchanged text changes nothing. */
    void setMessage (const juce::String& text);
    const juce::String& getMessage() const noexcept { return messageText; }

    void addButton (const juce::String& name, int returnValue, const juce::KeyPress& shortcut1,
                    const juce::KeyPress& shortcut2);
    void addProgressBar (const std::atomic<double>& value);
    void updateLayout();

    juce::TextButton* getButton (int index) const noexcept { return buttons[index]; }
    ViceProgressBar* getProgressBar (int index) const noexcept { return progressBars[index]; }
    juce::Rectangle<int> getTitleArea() const noexcept { return titleArea; }
    juce::Rectangle<int> getTextArea() const noexcept { return textArea; }

    void setWaiter (ProgressWindowWaiter* newWaiter, bool modal) noexcept;
    ProgressWindowWaiter* getWaiter() const noexcept { return waiter; }
    bool runsModally() const noexcept { return modal; }

    /** Whether Escape dismissed the window while the job still ran; cleared by reading. */
    bool takeEscapedWhileRunning() noexcept { return std::exchange (escapedWhileRunning, false); }

    /** Ends the modal loop with the result when in it, else tells the waiter. */
    void dismiss (int result);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    int getDesktopWindowStyleFlags() const override;

private:
    void buttonClicked (juce::Button* button) override;
    void visibilityChanged() override;

    juce::String messageText;
    juce::TextLayout textLayout;
    juce::Component::SafePointer<juce::Component> associated;
    juce::ComponentBoundsConstrainer constrainer;
    juce::ComponentDragger dragger;
    juce::OwnedArray<juce::TextButton> buttons;
    juce::OwnedArray<ViceProgressBar> progressBars;
    juce::Array<juce::Component*> foreignComponents;
    juce::Font messageFont { 15.0f };
    juce::Rectangle<int> titleArea, textArea;
    juce::Font titleFont { 16.5f, juce::Font::bold };
    ProgressWindowWaiter* waiter = nullptr;
    bool modal = true;
    juce::Thread& worker;
    bool escapedWhileRunning = false;

    JUCE_DECLARE_NON_COPYABLE (ProgressWindow)
};

} // namespace vice
