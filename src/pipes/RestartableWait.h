#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace pipes
{

/** A wait that every restart begins again, for work that follows the last of a burst of
    changes: when it is over it calls its action once. A JUCE timer ends it; the clock may be
    replaced (tests give a manual one; poll then checks it). Message thread only. */
class RestartableWait : private juce::Timer
{
public:
    using Clock = std::function<double()>;

    explicit RestartableWait (std::function<void()> whenOver) : action (std::move (whenOver)) {}
    ~RestartableWait() override { stopTimer(); }

    /** Milliseconds of a clock; the system's high-resolution counter by default. */
    void setClock (Clock newClock) { clock = std::move (newClock); }

    /** Waits delayMs from now, whatever was waited for before. */
    void restart (int delayMs)
    {
        dueTime = now() + delayMs;
        waiting = true;
        startTimer (juce::jmax (1, delayMs));
    }

    /** Ends the wait without the action. */
    void stop()
    {
        waiting = false;
        stopTimer();
    }

    bool isWaiting() const noexcept { return waiting; }

    /** Calls the action when the wait is over; answers whether it did. */
    bool poll()
    {
        if (! waiting || now() < dueTime)
            return false;

        stop();
        action();
        return true;
    }

private:
    double now() const { return clock != nullptr ? clock() : juce::Time::getMillisecondCounterHiRes(); }

    void timerCallback() override
    {
        if (! poll() && waiting)
            startTimer (juce::jmax (1, static_cast<int> (dueTime - now())));
    }

    std::function<void()> action;
    Clock clock;
    double dueTime = 0.0;
    bool waiting = false;
};

} // namespace pipes
