#include "vmod/Autofader.h"

namespace vmod
{

Autofader::Autofader()
{
    sweepTime.setValue (defaultSweepTimeMs);
    lfo->cycles.setValue (1);
    start.addListener (this);
    stop.addListener (this);
}

Autofader::~Autofader()
{
    stopTimer();
    cancelPendingUpdate();
    if (clock != nullptr)
        clock->time.removeListener (this);
    stop.removeListener (this);
    start.removeListener (this);
}

void Autofader::portChanged (pipes::ConnectionPortBase* port)
{
    if (port == &start)
        begin (juce::Time::getCurrentTime());
    else if (port == &stop)
    {
        moving = false;
        stopTimer();
        triggerAsyncUpdate();
    }
    else if (clock != nullptr && port == &clock->time && moving)
        tickAt (clock->time.getValue());
}

void Autofader::handleAsyncUpdate()
{
    if (moving || clock == nullptr)
        return;

    clock->time.removeListener (this);
    clock.reset();
}

void Autofader::begin (juce::Time now)
{
    stopTimer();
    const float from = juce::jlimit (0.0f, 1.0f, startPosition.getValue());
    const bool up = direction.getValue();
    target = up ? 1.0f : 0.0f;

    // No time to move in: at the end at once (no oscillator period of zero).
    if (sweepTime.getValue() <= 0)
    {
        moving = false;
        triggerAsyncUpdate();
        position.setValue (target);
        finished.trigger();
        return;
    }

    // One saw-tooth period from the start position to the aimed end: amplitude half the way,
    // offset its middle.
    lfo->waveform.setValue (up ? lube::Lfo::sawToothUp : lube::Lfo::sawToothDown);
    lfo->period.setValue (juce::jmax (1, sweepTime.getValue()));
    lfo->amplitude.setValue (std::abs (target - from) * 0.5f);
    lfo->offset.setValue ((from + target) * 0.5f);
    lfo->restart.trigger();
    lfo->time.setValue (now);
    // The oscillator counts its period from its first computation after the restart.
    lfo->output.getValue();
    startTime = now;
    moving = true;

    if (clock == nullptr)
    {
        clock = std::make_unique<lube::PermanentClock>();
        clock->interval.setValue (tickIntervalMs);
        clock->time.addListener (this);
    }

    position.setValue (from);
}

void Autofader::tickAt (juce::Time time)
{
    if (! moving)
        return;

    lfo->time.setValue (time);
    // Arrival is decided by the elapsed time, and the last value is the end itself, so a fade
    // ends on time however late the ticks come.
    const bool arrived = (time - startTime).inMilliseconds() >= juce::jmax (1, sweepTime.getValue());
    const float now = arrived ? target : juce::jlimit (0.0f, 1.0f, lfo->output.getValue());
    position.setValue (now);

    if (arrived || now == target)
    {
        moving = false;
        stopTimer();
        triggerAsyncUpdate();
        finished.trigger();
        return;
    }

    // The end falls between two ticks of the clock: a last step lands on it, so a fade takes
    // its time and not up to a tick more.
    const auto remaining = juce::jmax (1, sweepTime.getValue()) - (time - startTime).inMilliseconds();
    if (remaining < tickIntervalMs)
        startTimer (juce::jmax (1, static_cast<int> (remaining)));
}

void Autofader::timerCallback()
{
    stopTimer();

    if (moving)
        tickAt (startTime + juce::RelativeTime::milliseconds (juce::jmax (1, sweepTime.getValue())));
}

} // namespace vmod
