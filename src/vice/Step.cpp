#include "vice/Step.h"

namespace vice
{

void ProgressReporter::setProgress (int done, int total)
{
    setProgress (total == 0 ? 1.0 : (double) done / (double) total);
}

SilentProgressReporter& SilentProgressReporter::getInstance()
{
    static SilentProgressReporter instance;
    return instance;
}

//==============================================================================
Step::Step (const juce::String& stepName, bool shouldShowWindow) : showWindow (shouldShowWindow), name (stepName)
{
}

Step::~Step() = default;

bool Step::execute()
{
    if (! showWindow)
        return perform (SilentProgressReporter::getInstance());

    Window window (*this);
    window.runThread (5);
    window.waitForThreadToExit (-1);
    return window.getResult();
}

//==============================================================================
Step::Window::Window (Step& stepToRun)
    : ViceThreadWithProgressWindow (stepToRun.getName(), false, 10000), step (stepToRun)
{
    setStatusMessage (juce::translate ("This can take up to several minutes"));
    setProgress (-1.0);
}

Step::Window::~Window()
{
    stopThread (-1);
}

void Step::Window::run()
{
    ProgressReporter reporter (*this);
    result = step.perform (reporter);
}

} // namespace vice
