#pragma once

#include "vice/ViceThreadWithProgressWindow.h"

#include <juce_core/juce_core.h>

namespace vice
{

/** Where a step reports how far it got. Called on the thread the step runs on. */
class ProgressReporter
{
public:
    virtual ~ProgressReporter() = default;

    /** A fraction 0 to 1; a negative value means unknown. */
    virtual void setProgress (double fraction) = 0;
    virtual void setStatusMessage (const juce::String& message) = 0;

    /** done / total, or 1 when total is 0. */
    void setProgress (int done, int total);
};

/** Drops every report: for steps that run without a window. */
class SilentProgressReporter final : public ProgressReporter
{
public:
    /** The one shared instance, created on first use and kept until the program exits. */
    static SilentProgressReporter& getInstance();

    using ProgressReporter::setProgress;
    void setProgress (double) override {}
    void setStatusMessage (const juce::String&) override {}
};

/** One unit of a multi-step job (an import, a relocation). It runs either on the caller's
    thread, its reports dropped, or on the worker thread of its own busy window titled after
    the step, which the caller's message thread waits for; which one is chosen when it is made.

    Deleted through its virtual destructor by whoever owns it (a lube::StepCommand, say).
    Message thread, apart from perform when the step shows a window. Not copyable. */
class Step
{
public:
    class Window;

    Step (const juce::String& name, bool showWindow);
    virtual ~Step();

    const juce::String& getName() const noexcept { return name; }
    bool showsWindow() const noexcept { return showWindow; }

    /** Runs the step and waits for it; what perform answered (false when it had not returned
        because the user dismissed the window and it stopped early). Message thread. */
    bool execute();

    /** The work: true on success. With a window it runs on the window's worker thread and
        should return soon once juce::Thread::currentThreadShouldExit answers true. */
    virtual bool perform (ProgressReporter& reporter) = 0;

private:
    bool showWindow;
    juce::String name;

    JUCE_DECLARE_NON_COPYABLE (Step)
};

/** The busy window a step runs behind: titled after the step, no Cancel button, "This can take
    up to several minutes" and the busy bar until the step reports. Made and destroyed by
    Step::execute; message thread. */
class Step::Window final : public ViceThreadWithProgressWindow
{
public:
    explicit Window (Step& step);
    ~Window() override;

    void run() override;

    bool getResult() const noexcept { return result.load(); }

    /** Forwards a step's reports to the window. */
    class ProgressReporter final : public vice::ProgressReporter
    {
    public:
        explicit ProgressReporter (Window& window) : owner (window) {}

        using vice::ProgressReporter::setProgress;
        void setProgress (double fraction) override { owner.setProgress (fraction); }
        void setStatusMessage (const juce::String& message) override { owner.setStatusMessage (message); }

    private:
        Window& owner;
    };

private:
    std::atomic<bool> result { false };
    Step& step;
};

} // namespace vice
