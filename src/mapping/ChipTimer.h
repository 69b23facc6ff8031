#pragma once

#include <memory>

namespace mapping
{

/** Told when its chip timer fires, on the message thread. */
class ChipTimerClient
{
public:
    virtual ~ChipTimerClient() = default;
    virtual void chipTimerFired() = 0;
};

/** A periodic timer of a timing chip: once started it fires every period until stopped or
    started again with another period. */
class ChipTimer
{
public:
    virtual ~ChipTimer() = default;
    virtual void start (int periodMs) = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

/** Where the timing chips take their clock and timers from: JUCE's message-thread timers and
    high-resolution counter, unless a test put its own clock in place. */
class TimerSource
{
public:
    virtual ~TimerSource() = default;
    virtual double getMillisecondCounterHiRes() = 0;
    virtual std::unique_ptr<ChipTimer> createTimer (ChipTimerClient& client) = 0;
};

/** The source in use. */
TimerSource& getTimerSource();

/** Uses the source (not owned) for chips created from now on; null goes back to JUCE's. */
void setTimerSource (TimerSource* source);

} // namespace mapping
