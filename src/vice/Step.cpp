#include "vice/Step.h"

#include "vice/ViceThreadWithProgressWindow.h"

namespace vice
{

namespace
{

/** Runs one step's work on the worker thread of a progress window titled after the step. */
class StepThread final : public ViceThreadWithProgressWindow
{
public:
    StepThread (const juce::String& title, std::function<bool()> stepWork)
        : ViceThreadWithProgressWindow (title, false, -1), work (std::move (stepWork))
    {
    }

    void run() override { succeeded = work(); }

    bool hasSucceeded() const noexcept { return succeeded.load(); }

private:
    std::function<bool()> work;
    std::atomic<bool> succeeded { false };
};

} // namespace

Step::Step (const juce::String& stepTitle, bool runsInProgressWindow)
    : title (stepTitle), inProgressWindow (runsInProgressWindow)
{
}

Step::~Step() = default;

bool Step::execute()
{
    if (! inProgressWindow)
        return run();

    StepThread thread (title, [this] { return run(); });
    const bool notCancelled = thread.runThread (juce::Thread::Priority::normal);
    return notCancelled && thread.hasSucceeded();
}

bool Step::shouldStop()
{
    return juce::Thread::currentThreadShouldExit();
}

} // namespace vice
