#pragma once

#include <juce_core/juce_core.h>

namespace vice
{

/** One unit of a multi-step job (an import, an export, a relocation) with a title. It runs
    either directly on the caller's thread or, when asked to, on the worker thread of its own
    modal progress window, which the caller waits for.

    Deleted through its virtual destructor by whoever owns it (a lube::StepCommand, say).
    Message thread, apart from run when the step has a progress window. Not copyable. */
class Step
{
public:
    explicit Step (const juce::String& title, bool runsInProgressWindow = false);
    virtual ~Step();

    const juce::String& getTitle() const noexcept { return title; }
    bool runsInProgressWindow() const noexcept { return inProgressWindow; }

    /** Runs the step and waits for it. True when it succeeded; false when it failed or the user
        cancelled its progress window. Virtual so that holders in lower libraries call it
        without linking this one. */
    virtual bool execute();

protected:
    /** The work: true when it succeeded. In a progress window it runs on the window's worker
        thread and should return soon once shouldStop answers true. */
    virtual bool run() = 0;

    /** True on a progress window's worker thread that has been told to stop. */
    static bool shouldStop();

private:
    juce::String title;
    bool inProgressWindow;

    JUCE_DECLARE_NON_COPYABLE (Step)
};

} // namespace vice
