#pragma once

#include "pipes/Ports.h"

#include <juce_events/juce_events.h>

namespace lube
{

/** A clock that can be started and stopped, for views that blink or animate only at times.
    It runs from construction. Each timer tick invalidates the filter, so that consumers of
    tick and time hear of it at once and pull the new time; the computation also applies an
    interval changed meanwhile (so a changed interval takes effect after one more tick at the
    old one).

    Message thread only: the timer is a juce::Timer and the ports notify synchronously. */
class Clock : public pipes::Filter, private juce::Timer
{
public:
    static constexpr int defaultIntervalMs = 20;

    Clock();
    ~Clock() override;

    juce::String getName() const override { return "Clock"; }

    /** Start ticks at once and (re)starts the timer; stop stops it. An interval change waits
        for the next computation. */
    void portChanged (pipes::ConnectionPortBase* port) override;

    /** Whether the timer runs, and at which interval (0 when stopped). */
    bool isRunning() const noexcept { return isTimerRunning(); }
    int getRunningInterval() const noexcept { return getTimerInterval(); }

    // Ports, in declaration order.
    /** Milliseconds; 20 at first. */
    pipes::Input<pipes::IntPort> interval;
    pipes::Input<pipes::TriggerPort> start;
    pipes::Input<pipes::TriggerPort> stop;
    /** Fires at every tick. */
    pipes::Output<pipes::TriggerPort> tick;
    /** The time of the last tick. */
    pipes::Output<pipes::TimePort> time;

    /** One tick, as the timer gives it. Public so that tests can tick without waiting. */
    void timerCallback() override;

protected:
    void process() override;
};

/** A clock that never stops, for work that runs as long as its owner (the automatic fader).
    Not a filter: at every tick it fires tick and sets time, and whoever follows them hears it.

    Message thread only. */
class PermanentClock : private pipes::ConnectionPortBaseListener, private juce::Timer
{
public:
    PermanentClock();
    ~PermanentClock() override;

    int getRunningInterval() const noexcept { return getTimerInterval(); }

    // Ports, in declaration order.
    /** Milliseconds; 20 at first. A change restarts the timer with it. */
    pipes::Input<pipes::IntPort> interval;
    /** Fired at every tick. */
    pipes::Input<pipes::TriggerPort> tick;
    /** Set at every tick, after tick fired. */
    pipes::Input<pipes::TimePort> time;

    /** One tick, as the timer gives it. Public so that tests can tick without waiting. */
    void timerCallback() override;

private:
    void portChanged (pipes::ConnectionPortBase* port) override;
};

} // namespace lube
