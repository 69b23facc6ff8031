#pragma once

#include "trace/Traces.h"

#include <juce_core/juce_core.h>

namespace video
{

/** How often a thread that is slow to end is reported while it is waited for. */
constexpr int threadStopReportMs = 5000;

/** Asks the thread to end and waits until its run() has returned, however long that takes,
    saying so in the trace now and then. A thread is never stopped by force: one killed halfway
    leaves its locks held and its objects half made, and whatever is deleted after it then fails
    (the framework's stopThread kills after its timeout). */
inline void stopAndJoin (juce::Thread& thread, int reportMs = threadStopReportMs)
{
    thread.signalThreadShouldExit();
    thread.notify();

    for (int waited = reportMs; ! thread.waitForThreadToExit (reportMs); waited += reportMs)
    {
        trace::trace ("Video plug-in", thread.getThreadName() + " still ending after " + juce::String (waited) + " ms");
        thread.notify();
    }
}

} // namespace video
