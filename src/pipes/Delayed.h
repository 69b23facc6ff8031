#pragma once

#include "pipes/Input.h"

#include <juce_events/juce_events.h>

#include <functional>

namespace pipes
{

/** The waiting rule of a delayed port: a change passes on a fixed time after the last one of a
    burst (each change restarts the wait). */
struct DelayFromLast
{
};

/** An input of family P that passes its source's changes on only after a delay: a change of
    the source brings the source up to date and restarts the wait; when the wait is over the port
    marks itself changed (unless it is already) and tells its listeners, who read the new value
    from the source. The clock may be replaced (tests give a manual one; pollDelay then checks it).
    Message thread only. */
template <class P, class Policy = DelayFromLast>
class Delayed : public Input<P>, private juce::Timer
{
public:
    using Clock = std::function<double()>;

    explicit Delayed (int delayInMs) : delayMs (delayInMs) {}
    ~Delayed() override { stopTimer(); }

    int getDelay() const noexcept { return delayMs; }

    /** Milliseconds of a clock; the system's high-resolution counter by default. */
    void setClock (Clock newClock) { clock = std::move (newClock); }

    void portChanged (ConnectionPortBase* source) override
    {
        if (source != nullptr)
            source->update();

        dueTime = now() + delayMs;
        waiting = true;
        startTimer (delayMs);
    }

    bool isWaiting() const noexcept { return waiting; }

    /** Passes the change on when the wait is over; answers whether it did. */
    bool pollDelay()
    {
        if (! waiting || now() < dueTime)
            return false;

        waiting = false;
        stopTimer();

        if (! this->isDirty())
            this->invalidate();

        return true;
    }

private:
    double now() const { return clock != nullptr ? clock() : juce::Time::getMillisecondCounterHiRes(); }

    void timerCallback() override
    {
        if (! pollDelay() && waiting)
            startTimer (juce::jmax (1, static_cast<int> (dueTime - now())));
    }

    int delayMs;
    Clock clock;
    double dueTime = 0.0;
    bool waiting = false;
};

} // namespace pipes
