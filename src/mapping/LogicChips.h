#pragma once

#include "mapping/ChipTimer.h"
#include "mapping/Chip.h"

#include <memory>

namespace mapping
{

/** Passes "input" when it equals "on"; other values are dropped. */
class LogicFilter : public Chip
{
public:
    LogicFilter();
    void process (ChipPin&) override;

private:
    LogicPin* on;
    LogicPin* input;
    LogicPin* output;
};

/** Two inputs, one output, a rule. */
class LogicGate : public Chip
{
protected:
    LogicGate();

    LogicPin* input1;
    LogicPin* input2;
    LogicPin* output;
};

class LogicAnd : public LogicGate
{
public:
    void process (ChipPin&) override { output->setValue (input1->getValue() && input2->getValue()); }
};

class LogicOr : public LogicGate
{
public:
    void process (ChipPin&) override { output->setValue (input1->getValue() || input2->getValue()); }
};

class LogicXor : public LogicGate
{
public:
    void process (ChipPin&) override { output->setValue (input1->getValue() != input2->getValue()); }
};

/** "input" inverted while "on" is on, copied otherwise. */
class LogicInvert : public Chip
{
public:
    LogicInvert();
    void process (ChipPin&) override;

private:
    LogicPin* on;
    LogicPin* input;
    LogicPin* output;
};

/** Turns changes of "input" into firings of the trigger "output": every change fires, the same
    value again included. */
template <class InputPin>
class ToTrigger : public Chip
{
public:
    ToTrigger()
    {
        input = addInput ("input", new InputPin (this));
        output = addOutput ("output", new TriggerPin (this));
    }

    void process (ChipPin& changed) override
    {
        if (&changed == input)
            output->fire();
    }

protected:
    InputPin* input;
    TriggerPin* output;
};

/** Fires at every change of "input". */
class LogicToTrigger : public ToTrigger<LogicPin>
{
public:
    void process (ChipPin&) override;

protected:
    /** Whether the new value fires, given the one before it. */
    virtual bool fires (bool previous, bool current) const;

private:
    bool previous = false;
};

/** Fires on a rising edge. */
class LogicOn : public LogicToTrigger
{
protected:
    bool fires (bool before, bool now) const override { return now && ! before; }
};

/** Fires on a falling edge. */
class LogicOff : public LogicToTrigger
{
protected:
    bool fires (bool before, bool now) const override { return before && ! now; }
};

/** Repeats while held: after "Start" it fires "Trigger" once after "Start Time" (or one
    "Repeat Time" when that is 0), then every "Repeat Time", each interval divided by
    (1 + "Repeat Acceleration") down to 1 ms, until "Stop". A "Repeat Time" of 0 disables it. */
class Metronom : public Chip, private ChipTimerClient
{
public:
    Metronom();
    ~Metronom() override;

    void process (ChipPin& changed) override;

    enum Phase
    {
        stopped,
        firstDelay,
        repeating
    };

    Phase getPhase() const noexcept { return phase; }

private:
    void chipTimerFired() override;
    void scheduleNextRepeat (int milliseconds);

    DoublePin* repeatTime;
    DoublePin* repeatAcceleration;
    DoublePin* startTime;
    TriggerPin* start;
    TriggerPin* stop;
    TriggerPin* trigger;
    DoublePin* currentRepeatTime;
    DoublePin* repeatTimeOut;

    TimerSource& clock;
    std::unique_ptr<ChipTimer> timer;
    Phase phase = stopped;
    double lastRepeat = 0.0;
};

/** Fires "Trigger" once, "TimeOut" milliseconds after the last "Start". A "TimeOut" of 0 (or
    below) starts nothing. */
class Countdown : public Chip, private ChipTimerClient
{
public:
    Countdown();
    ~Countdown() override;

    void process (ChipPin& changed) override;

private:
    void chipTimerFired() override;

    TriggerPin* start;
    IntPin* timeOut;
    TriggerPin* trigger;
    TimerSource& clock;
    std::unique_ptr<ChipTimer> timer;
};

/** A diagnostic chip: copies each of its six inputs (trigger, logic, normal, polar, an
    enumeration and a list of numbers) to the output of the same kind. */
class TestChip : public Chip
{
public:
    TestChip();
    void process (ChipPin& changed) override;
};

} // namespace mapping
