#include "control/CommandChips.h"

#include "control/KeyState.h"

namespace control
{

void ControlCommandPin::setCommand (const ControlCommand& newCommand, bool propagateValue)
{
    command = newCommand;

    if (propagateValue)
        propagate();
}

bool ControlCommandPin::isCompatibleWith (const mapping::ChipPin& other) const
{
    return dynamic_cast<const ControlCommandPin*> (&other) != nullptr;
}

bool ControlCommandPin::assignFrom (const mapping::ChipPin& source)
{
    const auto* other = dynamic_cast<const ControlCommandPin*> (&source);

    if (other == nullptr)
        return false;

    setCommand (other->command, true);
    return true;
}

//==============================================================================
ControlActionKindPin::ControlActionKindPin (mapping::Chip* owner, std::int32_t type) : EnumPin (owner), valueType (type)
{
    ControlAction::kindsWithOperand (valueType, kinds);

    for (const auto kind : kinds)
        addItem (ControlAction::kindName (kind));
}

int ControlActionKindPin::indexOfKind (std::int32_t kind) const noexcept
{
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] == kind)
            return static_cast<int> (i);

    return -1;
}

std::int32_t ControlActionKindPin::getKind() const noexcept
{
    const auto index = getIndex();
    return juce::isPositiveAndBelow (index, static_cast<int> (kinds.size())) ? kinds[static_cast<std::size_t> (index)]
                                                                             : ControlAction::noAction;
}

void ControlActionKindPin::setKind (std::int32_t kind)
{
    setIndex (indexOfKind (kind));
}

bool ControlActionKindPin::isCompatibleWith (const mapping::ChipPin& other) const
{
    return dynamic_cast<const ControlActionKindPin*> (&other) != nullptr;
}

bool ControlActionKindPin::assignFrom (const mapping::ChipPin& source)
{
    const auto* other = dynamic_cast<const ControlActionKindPin*> (&source);

    if (other == nullptr)
        return false;

    setKind (other->getKind());
    return true;
}

//==============================================================================
KeyboardEventSource::KeyboardEventSource()
{
    input = addInput ("input", new KeyboardEventPin (this));
    prototype = addInput ("prototype", new KeyboardEventPin (this));
    output = addOutput ("output", new mapping::LogicPin (this));
}

void KeyboardEventSource::process (mapping::ChipPin&)
{
    output->setValue (getKeyStateProvider().isCurrentlyDown (input->getEvent().getKeyPress()));
}

//==============================================================================
CommandSource::CommandSource()
{
    prototype = addInput ("prototype", new ControlCommandPin (this));
    output = addOutput ("output", new ControlCommandPin (this));
}

void CommandSource::process (mapping::ChipPin&)
{
    output->setCommand (prototype->getCommand(), true);
}

//==============================================================================
CommandSink::CommandSink()
{
    prototype = addInput ("prototype", new ControlCommandPin (this));
    input = addInput ("input", new ControlCommandPin (this));
}

void CommandSink::process (mapping::ChipPin&)
{
    if (callback != nullptr)
        callback (input->getCommand(), callbackWord);
}

void CommandSink::setCallback (Callback function, void* userWord) noexcept
{
    callback = function;
    callbackWord = userWord;
}

//==============================================================================
ActionTrigger::ActionTrigger (ControlActionKindPin* kind)
{
    input = addInput ("input", new mapping::TriggerPin (this));
    kindPin = addInput ("action", kind);
}

void ActionTrigger::process (mapping::ChipPin& changed)
{
    if (! producesOn (changed))
        return;

    const auto kind = kindPin->getKind();

    if (kind == ControlAction::noAction)
        return;

    ControlAction action;
    makeAction (kind, action);
    output->setCommand (ControlCommand (getPrototype().getAddress(), action), true);
}

NullaryActionTrigger::NullaryActionTrigger() : ActionTrigger (new NullaryActionKindPin (this))
{
    kindPin->storeIndex (0);
}

void NullaryActionTrigger::makeAction (std::int32_t kind, ControlAction& action)
{
    action = ControlAction (kind, 0);
}

LogicActionTrigger::LogicActionTrigger() : ActionTrigger (new LogicActionKindPin (this))
{
    logic = addInput ("logic", new mapping::LogicPin (this), "off");
}

void LogicActionTrigger::makeAction (std::int32_t kind, ControlAction& action)
{
    action = ControlAction (kind, ControlValue::makeLogic (logic->getValue()), sourceOfPrototype());
}

IntegerActionTrigger::IntegerActionTrigger() : ActionTrigger (new IntegerActionKindPin (this))
{
    integer = addInput ("integer", new mapping::IntPin (this), "0");
}

void IntegerActionTrigger::makeAction (std::int32_t kind, ControlAction& action)
{
    action = ControlAction (kind, ControlValue::makeInteger (integer->getValue()), sourceOfPrototype());
}

NormalActionTrigger::NormalActionTrigger() : ActionTrigger (new NormalActionKindPin (this))
{
    normal = addInput ("normal", new mapping::NormalPin (this), "0");
}

void NormalActionTrigger::makeAction (std::int32_t kind, ControlAction& action)
{
    action = ControlAction (kind, ControlValue::makeNormal (normal->getValue()), sourceOfPrototype());
}

PolarActionTrigger::PolarActionTrigger() : ActionTrigger (new PolarActionKindPin (this))
{
    polar = addInput ("polar", new mapping::PolarPin (this), "0");
}

void PolarActionTrigger::makeAction (std::int32_t kind, ControlAction& action)
{
    action = ControlAction (kind, ControlValue::makePolar (polar->getValue()), sourceOfPrototype());
}

RealActionTrigger::RealActionTrigger() : ActionTrigger (new RealActionKindPin (this))
{
    real = addInput ("real", new mapping::DoublePin (this), "0");
}

void RealActionTrigger::makeAction (std::int32_t kind, ControlAction& action)
{
    action = ControlAction (kind, ControlValue::makeReal (real->getValue()), sourceOfPrototype());
}

ModifierActionTrigger::ModifierActionTrigger() : ActionTrigger (new ModifierActionKindPin (this))
{
    modifier = addInput ("modifier", new mapping::ModPin (this), "0");
}

void ModifierActionTrigger::makeAction (std::int32_t kind, ControlAction& action)
{
    action = ControlAction (kind, ControlValue::makeModifier (modifier->getValue()), sourceOfPrototype());
}

ScratchActionTrigger::ScratchActionTrigger() : ActionTrigger (new ScratchActionKindPin (this))
{
    touch = addInput ("touch", new mapping::LogicPin (this), "off");
    move = addInput ("move", new mapping::LogicPin (this), "off");
    usePosition = addInput ("usePosition", new mapping::LogicPin (this), "off");
    speed = addInput ("speed", new mapping::DoublePin (this), "1");
    position = addInput ("position", new mapping::DoublePin (this), "0");
    timeStamp = addInput ("timeStamp", new mapping::DoublePin (this), "0");
    shouldPitchBend = addInput ("should Pitch Bend", new mapping::LogicPin (this), "off");
}

void ScratchActionTrigger::makeAction (std::int32_t kind, ControlAction& action)
{
    ControlValue::Scratch gesture;
    gesture.touch = touch->getValue();
    gesture.move = move->getValue();
    gesture.usePosition = usePosition->getValue();
    gesture.speed = speed->getValue();
    gesture.position = position->getValue();
    gesture.timeStamp = timeStamp->getValue();
    gesture.shouldPitchBend = shouldPitchBend->getValue();
    action = ControlAction (kind, ControlValue::makeScratch (gesture), sourceOfPrototype());
}

} // namespace control
