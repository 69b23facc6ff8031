// The share of one core the message thread spends while a timer of the view under test runs:
// the same timer with nothing to do first (the message loop's own share), then with its work.
#pragma once

#include <juce_events/juce_events.h>

#include <ctime>

namespace waveform_bench
{

inline double threadCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) * 1000.0 + static_cast<double> (t.tv_nsec) / 1.0e6;
}

/** Runs the desk's 60 Hz timer for the seconds, idle or not (the desk has `idle`, `frames` and
    is a juce::Timer), and answers the message thread's CPU time as a percentage of the time. */
template <class Desk>
double shareOfCoreAt60Hz (Desk& desk, bool idle, int seconds)
{
    desk.idle = idle;
    desk.frames = 0;
    const double cpuStart = threadCpuMs();
    const double wallStart = juce::Time::getMillisecondCounterHiRes();
    desk.startTimerHz (60);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (seconds * 1000);
    desk.stopTimer();
    return 100.0 * (threadCpuMs() - cpuStart) / (juce::Time::getMillisecondCounterHiRes() - wallStart);
}

} // namespace waveform_bench
