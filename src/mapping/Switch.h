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
        on = addInput ("on", new LogicPin (this), "on");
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

/** Sends "input" to "outputOn" while "on" is on, to "outputOff" while it is off. A change of
    "on" passes nothing. */
template <class PinType>
class SwitchInv : public Chip
{
public:
    SwitchInv()
    {
        on = addInput ("on", new LogicPin (this), "on");
        input = addInput ("input", new PinType (this));
        outputOn = addOutput ("outputOn", new PinType (this));
        outputOff = addOutput ("outputOff", new PinType (this));
    }

    void process (ChipPin& changed) override
    {
        if (&changed == input)
            (on->getValue() ? outputOn : outputOff)->assignFrom (*input);
    }

private:
    LogicPin* on;
    PinType* input;
    PinType* outputOn;
    PinType* outputOff;
};

/** A switch that waits for both a change of its selector "on" and a change of a value, in
    either order, and then passes the input "on" chooses, once. */
template <class PinType>
class SyncedInputsSwitch : public Chip
{
public:
    SyncedInputsSwitch()
    {
        on = addInput ("on", new LogicPin (this), "on");
        inputOn = addInput ("inputOn", new PinType (this));
        inputOff = addInput ("inputOff", new PinType (this));
        output = addOutput ("output", new PinType (this));
    }

    void process (ChipPin& changed) override
    {
        if (&changed == on && ! valueSeen)
        {
            selectorSeen = true;
            return;
        }

        if ((&changed == inputOn || &changed == inputOff) && ! selectorSeen)
        {
            valueSeen = true;
            return;
        }

        if (&changed != on && &changed != inputOn && &changed != inputOff)
            return;

        valueSeen = selectorSeen = false;
        output->assignFrom (on->getValue() ? *inputOn : *inputOff);
    }

private:
    LogicPin* on;
    PinType* inputOn;
    PinType* inputOff;
    PinType* output;
    bool valueSeen = false;
    bool selectorSeen = false;
};

} // namespace mapping
