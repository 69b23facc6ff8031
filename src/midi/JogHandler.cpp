#include "midi/JogHandler.h"

#include <cmath>

namespace midi
{

namespace
{
bool within (int value, int begin, int end) noexcept
{
    return std::min (begin, end) <= value && value <= std::max (begin, end);
}

/** The tick range's value for v of the value range, linear in integer arithmetic. */
int interpolate (int v, int valueBegin, int valueEnd, int tickBegin, int tickEnd) noexcept
{
    if (valueBegin == valueEnd)
        return tickBegin;

    return tickBegin + (v - valueBegin) * (tickEnd - tickBegin) / (valueEnd - valueBegin);
}
} // namespace

JogHandler::JogHandler()
    : midi (addInput ("Midi", new MidiEventPin (this))),
      midi2 (addInput ("Midi 2", new MidiEventPin (this))),
      midiForward (addInput ("Midi Forward", new MidiEventPin (this))),
      midiBackward (addInput ("Midi Backward", new MidiEventPin (this))),
      touchOnTimeStamp (addInput ("Touch On TimeStamp", new mapping::DoublePin (this), "0")),
      touchOffPin (addInput ("Touch Off", new mapping::TriggerPin (this), "")),
      stopPin (addInput ("Stop", new mapping::TriggerPin (this), "")),
      sensitivity (addInput ("Sensitivity", new mapping::DoublePin (this), "1")),
      moveTillStop (addInput ("Move till Stop", new mapping::LogicPin (this), "off")),
      pitchBendWhenNoTouch (nullptr),
      clock ([] { return juce::Time::getMillisecondCounterHiRes(); })
{
    nullValue = addInput ("Null Value", new mapping::UnsignedShortPin (this), "64");
    hasNullValue = addInput ("Has Null Value", new mapping::LogicPin (this), "off");
    shouldUsePosition = addInput ("Should Use Position", new mapping::LogicPin (this), "on");
    pitchBendWhenNoTouch = addInput ("Pitch Bend when No Touch", new mapping::LogicPin (this), "off");
}

JogHandler::~JogHandler()
{
    stopTimer();
}

void JogHandler::addOutputs()
{
    velocity = addOutput ("Velocity", new mapping::DoublePin (this));
    position = addOutput ("Position", new mapping::DoublePin (this));
    usePosition = addOutput ("Use Position", new mapping::LogicPin (this));
    touch = addOutput ("Touch", new mapping::LogicPin (this));
    move = addOutput ("Move", new mapping::LogicPin (this));
    timeStamp = addOutput ("TimeStamp", new mapping::DoublePin (this));
    commit = addOutput ("Commit", new mapping::TriggerPin (this));
    shouldPitchBend = addOutput ("Should PitchBend", new mapping::LogicPin (this));
}

int JogHandler::readValue (const MidiEvent& event) noexcept
{
    const auto& message = event.getMessage();

    if (message.isNoteOn (true) || message.isNoteOff (true))
        return message.getVelocity();

    if (message.isController())
    {
        if (event.getKind() == MidiEvent::HiResMsb || event.getKind() == MidiEvent::HiResPair)
            return event.getHiResValue();

        return message.getControllerValue();
    }

    return 0;
}

bool JogHandler::isNullValue (int value) const noexcept
{
    return hasNullValue->getValue() && value == static_cast<int> (nullValue->getValue());
}

void JogHandler::process (mapping::ChipPin& pin)
{
    if (&pin == midi || &pin == midi2)
        movementArrived (static_cast<MidiEventPin&> (pin).getEvent(), Direction::both);
    else if (&pin == midiForward)
        movementArrived (midiForward->getEvent(), Direction::forward);
    else if (&pin == midiBackward)
        movementArrived (midiBackward->getEvent(), Direction::backward);
    else if (&pin == touchOnTimeStamp)
        touched (touchOnTimeStamp->getValue());
    else if (&pin == touchOffPin)
        touchOff();
    else if (&pin == stopPin)
        stopped();
}

void JogHandler::movementArrived (const MidiEvent& event, Direction direction)
{
    if (! accepts (event))
        return;

    const auto value = readValue (event);
    const auto now = event.getMessage().getTimeStamp() * 1000.0;
    bool touching = isTouched;

    if (pitchBendWhenNoTouch->getValue())
    {
        bool bend = false;

        if (bendLatch)
        {
            if (! isTouched && ! move->getValue())
                bendLatch = false;
        }
        else if (isTouched)
        {
            bendLatch = true;
        }
        else
        {
            bend = true;
        }

        shouldPitchBend->setValue (bend);

        if (bend)
            startTimer (bendTimeoutMs);

        touching = bend || isTouched;

        if (! touch->getValue() && touching)
            lastEventTime = now;
    }
    else if (! isTouched && ! move->getValue())
    {
        ignored (value);
        return;
    }

    touch->setValue (touching);

    if (builtInPeriodInput() > 0.0)
        period = builtInPeriodInput();

    auto interval = lastEventTime >= 0.0 ? now - lastEventTime : period;

    if (interval == 0.0)
        interval = period;

    lastEventTime = now;

    const auto s = sensitivity->getValue() > 0.0 ? sensitivity->getValue() : 1.0;
    const auto m = movementOf (event, value, direction) * s;

    position->setValue (position->getValue() + m);
    velocity->setValue (m / interval);
    usePosition->setValue (usesPosition());
    timeStamp->setValue (now);
    move->setValue (true);
    commit->fire();
}

void JogHandler::touched (double time)
{
    if (isTouched || time <= 0.0)
        return;

    lastEventTime = time;

    if (! move->getValue())
    {
        position->setValue (0.0);
        velocity->setValue (0.0);
    }

    isTouched = true;
    touch->setValue (true);
    timeStamp->setValue (time);
    commit->fire();
}

void JogHandler::touchOff()
{
    if (! isTouched)
        return;

    isTouched = false;
    touch->setValue (false);

    if (! moveTillStop->getValue())
        move->setValue (false);

    timeStamp->setValue (clock());
    commit->fire();
}

void JogHandler::stopped()
{
    if (! moveTillStop->getValue())
        return;

    move->setValue (false);
    timeStamp->setValue (clock());
    commit->fire();
}

void JogHandler::timerCallback()
{
    if (! shouldPitchBend->getValue())
    {
        // Nothing bends: the next bending movement starts the timer again.
        stopTimer();
        return;
    }

    shouldPitchBend->setValue (false);
    touch->setValue (isTouched);
    commit->fire();
}

//==================================================================================================
JogHandlerTick::JogHandlerTick()
{
    backwardTicks = addInput ("Backward Tick Increment Range", new mapping::Int2Pin (this), "-64 -1");
    backwardValues = addInput ("Backward Value Range", new mapping::UnsignedShort2Pin (this), "0 63");
    forwardTicks = addInput ("Forward Tick Increment Range", new mapping::Int2Pin (this), "1 63");
    forwardValues = addInput ("Forward Value Range", new mapping::UnsignedShort2Pin (this), "65 127");
    ticksPerTurn = addInput ("Ticks Per Turn", new mapping::IntPin (this), "128");
    msPerTurn = addInput ("Ms Per Turn", new mapping::DoublePin (this), "10");
    builtInPeriod = addInput ("Built-in Period", new mapping::DoublePin (this), "10");
    addOutputs();
}

int JogHandlerTick::incrementOf (int value, Direction direction) const
{
    if (isNullValue (value))
        return 0;

    const int fvBegin = forwardValues->getFirst(), fvEnd = forwardValues->getSecond();
    const int bvBegin = backwardValues->getFirst(), bvEnd = backwardValues->getSecond();
    const int ftBegin = forwardTicks->getFirst(), ftEnd = forwardTicks->getSecond();
    const int btBegin = backwardTicks->getFirst(), btEnd = backwardTicks->getSecond();

    switch (direction)
    {
        case Direction::forward:
            return interpolate (value, fvBegin, fvEnd, ftBegin, ftEnd);
        case Direction::backward:
            return interpolate (value, bvBegin, bvEnd, btBegin, btEnd);
        case Direction::both:
            break;
    }

    if (within (value, fvBegin, fvEnd))
        return interpolate (value, fvBegin, fvEnd, ftBegin, ftEnd);

    if (within (value, bvBegin, bvEnd))
        return interpolate (value, bvBegin, bvEnd, btBegin, btEnd);

    return 0;
}

double JogHandlerTick::movementOf (const MidiEvent&, int value, Direction direction)
{
    if (ticksPerTurn->getValue() > 0)
        validTicksPerTurn = ticksPerTurn->getValue();

    return incrementOf (value, direction) * msPerTurn->getValue() / validTicksPerTurn;
}

//==================================================================================================
JogHandlerPosition::JogHandlerPosition()
{
    msPerTick = addInput ("Ms Per Tick", new mapping::DoublePin (this), "1");
    builtInPeriod = addInput ("Built-in Period", new mapping::DoublePin (this), "10");
    addOutputs();
}

void JogHandlerPosition::ignored (int value)
{
    previousValue = lastValue;
    lastValue = static_cast<unsigned short> (value);
}

double JogHandlerPosition::movementOf (const MidiEvent& event, int value, Direction direction)
{
    if (direction != Direction::both || isNullValue (value))
        return 0.0;

    const int modulus = event.isHiRes() ? 16384 : 128;
    const int quarter = modulus / 4;
    const int d = value - lastValue;
    const int trend = lastValue - previousValue;
    int movement = d;

    if (d != 0 && trend != 0 && (d > 0) != (trend > 0) && std::abs (d) >= quarter)
        movement = trend > 0 ? d + modulus : d - modulus;

    previousValue = lastValue;
    lastValue = static_cast<unsigned short> (value);
    return movement * msPerTick->getValue();
}

} // namespace midi
