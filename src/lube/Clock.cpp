#include "lube/Clock.h"

namespace lube
{

Clock::Clock() : tick (*this), time (*this)
{
    interval.setValue (defaultIntervalMs);

    addInput (interval);
    addInput (start);
    addInput (stop);

    startTimer (defaultIntervalMs);
}

Clock::~Clock()
{
    stopTimer();
}

void Clock::portChanged (pipes::ConnectionPortBase* port)
{
    if (port == &start)
    {
        // Made clean again at once, so that the next firing of its source is heard too.
        start.update();
        invalidate();
        startTimer (interval.getValue());
    }
    else if (port == &stop)
    {
        stop.update();
        stopTimer();
    }
}

void Clock::timerCallback()
{
    invalidate();
}

void Clock::process()
{
    const auto ms = interval.getValue();

    if (isTimerRunning() && ms != getTimerInterval())
        startTimer (ms);

    tick.trigger();
    time.setValue (juce::Time::getCurrentTime());
}

//==============================================================================
PermanentClock::PermanentClock()
{
    interval.setValue (Clock::defaultIntervalMs);
    interval.addListener (this);
    startTimer (Clock::defaultIntervalMs);
}

PermanentClock::~PermanentClock()
{
    stopTimer();
    interval.removeListener (this);
}

void PermanentClock::portChanged (pipes::ConnectionPortBase* port)
{
    if (port != &interval)
        return;

    const auto ms = interval.getValue();

    if (ms != getTimerInterval())
        startTimer (ms);
}

void PermanentClock::timerCallback()
{
    tick.trigger();
    time.setValue (juce::Time::getCurrentTime());
}

} // namespace lube
