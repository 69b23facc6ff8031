#pragma once

#include "mapping/Chip.h"

namespace mapping
{

/** Passes one of two inputs: "inputOn" while "on" is on, "inputOff" while it is off. A change
    of "on" passes nothing. PinType is the pin class of the inputs and the output. */
template <class PinType>
class Switch : public Chip
{
public:
    Switch()
    {
        on = addInput ("on", new LogicPin (this));
        inputOn = addInput ("inputOn", new PinType (this));
        inputOff = addInput ("inputOff", new PinType (this));
        output = addOutput ("output", new PinType (this));
    }

    void process (ChipPin& changed) override
    {
        if (&changed == inputOn && on->getValue())
            output->assignFrom (*inputOn);
        else if (&changed == inputOff && ! on->getValue())
            output->assignFrom (*inputOff);
    }

private:
    LogicPin* on;
    PinType* inputOn;
    PinType* inputOff;
    PinType* output;
};

/** Lets "incoming" through while "forward" is on, and once whenever "clone" fires.
    "forwardNoTraverse" sets "forward" without passing anything. */
template <class PinType>
class Gate : public Chip
{
public:
    Gate()
    {
        clone = addInput ("clone", new TriggerPin (this));
        forward = addInput ("forward", new LogicPin (this), "off");
        forwardNoTraverse = addInput ("forwardNoTraverse", new LogicPin (this), "off");
        incoming = addInput ("incoming", new PinType (this));
        outgoing = addOutput ("outgoing", new PinType (this));
    }

    void process (ChipPin& changed) override
    {
        if (&changed == forwardNoTraverse)
        {
            forward->storeValue (forwardNoTraverse->getValue());
            return;
        }

        if (&changed == clone || forward->getValue())
            outgoing->assignFrom (*incoming);
    }

private:
    TriggerPin* clone;
    LogicPin* forward;
    LogicPin* forwardNoTraverse;
    PinType* incoming;
    PinType* outgoing;
};

} // namespace mapping
