#pragma once

#include "core/Ref.h"
#include "lube/Clock.h"
#include "lube/Lfo.h"
#include "pipes/Input.h"
#include "pipes/Ports.h"
#include "pipes/TriggerPort.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace vmod
{

/** Moves a position (the crossfader's) by itself from where it starts to one end, in a straight
    line over a sweep time: towards 1 when the direction is true, towards 0 when it is false.
    A permanent clock ticks every 33 ms and feeds an oscillator of one saw-tooth period (the
    sweep time), whose amplitude and offset span the way from the start position to the aimed
    end; each tick writes the new position. On arrival the position is exactly the end, the
    movement stops and finished fires; stop ends the movement where it is.

    The clock lives only while a movement runs: an idle fader, the usual state, keeps no timer
    that would wake the message loop 30 times a second for ticks it ignores. The clock of an
    ended movement goes after the tick that ended it has been told.

    Message thread only. Not copyable. */
class Autofader : private pipes::ConnectionPortBaseListener, private juce::Timer, private juce::AsyncUpdater
{
public:
    static constexpr int tickIntervalMs = 33;
    static constexpr int defaultSweepTimeMs = 1000;

    Autofader();
    ~Autofader() override;

    bool isMoving() const noexcept { return moving; }

    /** Whether a clock ticks for the movement (from start until shortly after its end). */
    bool isClockTicking() const noexcept { return clock != nullptr; }

    /** Ticks as the clock's timer would (tests tick without waiting); time is the tick's time. */
    void tickAt (juce::Time time);

    /** When the running (or the last) movement began, by the clock read at its start. */
    juce::Time getStartTime() const noexcept { return startTime; }

    // Ports, in declaration order.
    pipes::Input<pipes::TriggerPort> start;
    /** 0 to 1. */
    pipes::Input<pipes::FloatPort> startPosition;
    /** Milliseconds; 1000 at first. */
    pipes::Input<pipes::IntPort> sweepTime;
    /** True towards 1, false towards 0. */
    pipes::Input<pipes::BoolPort> direction;
    pipes::Input<pipes::TriggerPort> stop;
    /** The position, 0 to 1. */
    pipes::FloatPort position;
    pipes::TriggerPort finished;

private:
    void portChanged (pipes::ConnectionPortBase* port) override;
    /** The last step, at the end itself, when it comes before the clock's next tick. */
    void timerCallback() override;
    void begin (juce::Time now);
    /** Ends the movement's clock once the tick that ended it is told. */
    void handleAsyncUpdate() override;

    std::unique_ptr<lube::PermanentClock> clock;
    core::Ref<lube::Lfo> lfo { new lube::Lfo() };
    juce::Time startTime;
    float target = 1.0f;
    bool moving = false;

    JUCE_DECLARE_NON_COPYABLE (Autofader)
};

} // namespace vmod
