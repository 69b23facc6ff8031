#include "mapping/LogicChips.h"

#include "mapping/ConversionChips.h"

#include <algorithm>

namespace mapping
{

LogicFilter::LogicFilter()
{
    on = addInput ("on", new LogicPin (this), "on");
    input = addInput ("input", new LogicPin (this), "off");
    output = addOutput ("output", new LogicPin (this));
}

void LogicFilter::process (ChipPin&)
{
    if (input->getValue() == on->getValue())
        output->setValue (input->getValue());
}

LogicGate::LogicGate()
{
    input1 = addInput ("input1", new LogicPin (this), "off");
    input2 = addInput ("input2", new LogicPin (this), "off");
    output = addOutput ("output", new LogicPin (this));
}

LogicInvert::LogicInvert()
{
    on = addInput ("on", new LogicPin (this), "on");
    input = addInput ("input", new LogicPin (this), "off");
    output = addOutput ("output", new LogicPin (this));
}

void LogicInvert::process (ChipPin&)
{
    output->setValue (on->getValue() ? ! input->getValue() : input->getValue());
}

bool LogicToTrigger::fires (bool, bool) const
{
    return true;
}

void LogicToTrigger::process (ChipPin&)
{
    const auto current = input->getValue();
    const auto before = std::exchange (previous, current);

    if (fires (before, current))
        output->fire();
}

//==============================================================================
Metronom::Metronom() : clock (getTimerSource())
{
    repeatTime = addInput ("Repeat Time", new DoublePin (this), "0");
    repeatAcceleration = addInput ("Repeat Acceleration", new DoublePin (this), "1");
    startTime = addInput ("Start Time", new DoublePin (this), "0");
    start = addInput ("Start", new TriggerPin (this));
    stop = addInput ("Stop", new TriggerPin (this));
    trigger = addOutput ("Trigger", new TriggerPin (this));
    currentRepeatTime = addOutput ("Current Repeat Time", new DoublePin (this));
    repeatTimeOut = addOutput ("Repeat Time Out", new DoublePin (this));
}

Metronom::~Metronom() = default;

void Metronom::process (ChipPin& changed)
{
    if (&changed == start)
    {
        const auto r = repeatTime->getValue();

        if (r == 0.0)
            return;

        const auto s = startTime->getValue() != 0.0 ? startTime->getValue() : r;
        phase = firstDelay;
        scheduleNextRepeat (roundHalfEven (s));
    }
    else if (&changed == stop)
    {
        phase = stopped;

        if (timer != nullptr)
            timer->stop();
    }
    else if (&changed == repeatTime)
    {
        repeatTimeOut->assignFrom (*repeatTime);
    }
}

void Metronom::scheduleNextRepeat (int milliseconds)
{
    if (milliseconds <= 0)
    {
        phase = stopped;

        if (timer != nullptr)
            timer->stop();

        return;
    }

    // Made at the first start: a chip that never runs (the chip plug-in's prototypes) holds no
    // timer of the source it was made under.
    if (timer == nullptr)
        timer = clock.createTimer (*this);

    currentRepeatTime->setValue (milliseconds);
    lastRepeat = clock.getMillisecondCounterHiRes();
    timer->start (milliseconds);
}

void Metronom::chipTimerFired()
{
    const auto now = clock.getMillisecondCounterHiRes();
    const auto elapsed = now - lastRepeat;

    if (currentRepeatTime->getValue() - elapsed > 1.0)
    {
        // JUCE's timers may fire a little early; wait for the rest.
        timer->start (static_cast<int> (currentRepeatTime->getValue() - elapsed));
        return;
    }

    lastRepeat = now;
    trigger->fire();

    if (! timer->isRunning())
        return;

    double next = 0.0;

    if (phase == firstDelay)
    {
        phase = repeating;
        next = repeatTime->getValue();
    }
    else
    {
        // An acceleration of -1 or less (a mapping file may hold one) would divide by zero or
        // grow the interval without end: it counts as none.
        const auto acceleration = repeatAcceleration->getValue() > -1.0 ? repeatAcceleration->getValue() : 0.0;
        next = std::max (1.0, currentRepeatTime->getValue() / (1.0 + acceleration));
    }

    scheduleNextRepeat (roundHalfEven (next));
}

//==============================================================================
Countdown::Countdown() : clock (getTimerSource())
{
    start = addInput ("Start", new TriggerPin (this));
    timeOut = addInput ("TimeOut", new IntPin (this), "2000");
    trigger = addOutput ("Trigger", new TriggerPin (this));
}

Countdown::~Countdown() = default;

void Countdown::process (ChipPin& changed)
{
    // A negative time-out counts as none.
    if (&changed != start || timeOut->getValue() <= 0)
        return;

    if (timer == nullptr)
        timer = clock.createTimer (*this);

    timer->start (timeOut->getValue());
}

void Countdown::chipTimerFired()
{
    timer->stop();
    trigger->fire();
}

//==============================================================================
TestChip::TestChip()
{
    addInput ("triggerIn", new TriggerPin (this));
    addInput ("logicIn", new LogicPin (this), "off");
    addInput ("normalIn", new NormalPin (this), "0");
    addInput ("polarIn", new PolarPin (this), "0");
    auto* spartan = new SpartanPin (this);
    addInput ("spartanIn", spartan, spartan->getItem (2));
    addInput ("doublesIn", new DoubleArrayPin (this), "[.25, 0, .55, .30]");

    addOutput ("triggerOut", new TriggerPin (this));
    addOutput ("logicOut", new LogicPin (this));
    addOutput ("normalOut", new NormalPin (this));
    addOutput ("polarOut", new PolarPin (this));
    addOutput ("spartanOut", new SpartanPin (this));
    addOutput ("doublesOut", new DoubleArrayPin (this));
}

void TestChip::process (ChipPin&)
{
    for (const auto* kind : { "trigger", "logic", "normal", "polar", "spartan", "doubles" })
        findOutput (juce::String (kind) + "Out")->assignFrom (*findInput (juce::String (kind) + "In"));
}

} // namespace mapping
