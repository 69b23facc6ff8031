#pragma once

#include "control/ControlCommand.h"
#include "control/EventPins.h"
#include "mapping/Chip.h"

#include <vector>

namespace control
{

/** Holds one control command. Commands have no text form in circuits. */
class ControlCommandPin : public mapping::ChipPin
{
public:
    using ChipPin::ChipPin;

    const ControlCommand& getCommand() const noexcept { return command; }
    void setCommand (const ControlCommand& newCommand, bool propagate);

    bool isCompatibleWith (const mapping::ChipPin& other) const override;
    bool assignFrom (const mapping::ChipPin& source) override;
    bool setFromText (const juce::String&, bool) override { return false; }
    bool getText (juce::String&) const override { return false; }
    juce::String getDefaultText() const override { return {}; }

private:
    ControlCommand command;
};

/** Selects one of the action kinds that take an operand of one value type (-1: the kinds
    without operand), by name. Another kind pin passes its kind, not its index. */
class ControlActionKindPin : public mapping::EnumPin
{
public:
    ControlActionKindPin (mapping::Chip* owner, std::int32_t valueType);

    /** The selected kind, or ControlAction::noAction. */
    std::int32_t getKind() const noexcept;
    /** Selects the kind, or none when it is not in the list, and propagates. */
    void setKind (std::int32_t kind);

    std::int32_t getValueType() const noexcept { return valueType; }

    bool isCompatibleWith (const mapping::ChipPin& other) const override;
    bool assignFrom (const mapping::ChipPin& source) override;

private:
    int indexOfKind (std::int32_t kind) const noexcept;

    std::int32_t valueType;
    std::vector<std::int32_t> kinds;
};

#define ZINDO_ACTION_KIND_PIN(Name, type)                                                               \
    class Name : public ControlActionKindPin                                                            \
    {                                                                                                   \
    public:                                                                                             \
        explicit Name (mapping::Chip* owner = nullptr) : ControlActionKindPin (owner, type) {}        \
    };

ZINDO_ACTION_KIND_PIN (NullaryActionKindPin, -1)
ZINDO_ACTION_KIND_PIN (LogicActionKindPin, ControlValue::logicType)
ZINDO_ACTION_KIND_PIN (IntegerActionKindPin, ControlValue::integerType)
ZINDO_ACTION_KIND_PIN (NormalActionKindPin, ControlValue::normalType)
ZINDO_ACTION_KIND_PIN (PolarActionKindPin, ControlValue::polarType)
ZINDO_ACTION_KIND_PIN (RealActionKindPin, ControlValue::realType)
ZINDO_ACTION_KIND_PIN (ScratchActionKindPin, ControlValue::scratchType)
ZINDO_ACTION_KIND_PIN (ModifierActionKindPin, ControlValue::modifierType)

#undef ZINDO_ACTION_KIND_PIN

/** Outputs on while the key of the event on "input" is down with exactly its modifiers: the
    pool sends the same event on press and on release, and this turns the pair into on and
    off. "prototype" holds the key the mapping is for. */
class KeyboardEventSource : public mapping::Chip
{
public:
    KeyboardEventSource();

    void process (mapping::ChipPin& changed) override;

    void setPrototypeEvent (const KeyboardEvent& event) { prototype->setEvent (event); }
    const KeyboardEvent& getPrototypeEvent() const noexcept { return prototype->getEvent(); }
    void setInputEvent (const KeyboardEvent& event) { input->setEvent (event); }

private:
    KeyboardEventPin* input;
    KeyboardEventPin* prototype;
    mapping::LogicPin* output;
};

/** Emits its "prototype" command on "output" at any input change. */
class CommandSource : public mapping::Chip
{
public:
    CommandSource();

    void process (mapping::ChipPin& changed) override;

    void setPrototype (const ControlCommand& command, bool propagate) { prototype->setCommand (command, propagate); }
    const ControlCommand& getPrototype() const noexcept { return prototype->getCommand(); }

protected:
    ControlCommandPin* prototype;
    ControlCommandPin* output;
};

/** The end of a circuit: hands the command on "input" to its callback at every change of
    either input. Without a callback it swallows commands. "prototype" keeps the mapping's
    own command. */
class CommandSink : public mapping::Chip
{
public:
    using Callback = void (*) (const ControlCommand& command, void* userWord);

    CommandSink();

    void process (mapping::ChipPin& changed) override;

    void setCallback (Callback function, void* userWord) noexcept;
    void clearCallback() noexcept { setCallback (nullptr, nullptr); }

    void setPrototype (const ControlCommand& command) { prototype->setCommand (command, true); }
    const ControlCommand& getPrototype() const noexcept { return prototype->getCommand(); }

private:
    ControlCommandPin* prototype;
    ControlCommandPin* input;
    Callback callback = nullptr;
    void* callbackWord = nullptr;
};

/** Marks the chips whose output is a command built from an action. */
class ActionOutput
{
public:
    virtual ~ActionOutput() = default;
};

/** Builds a command from the prototype's address, the kind chosen on "action" and the value on
    its value pins, at any input change, with the prototype action's source number. A kind pin
    that selects no kind produces nothing. */
class ActionTrigger : public ActionOutput, public CommandSource
{
public:
    void process (mapping::ChipPin& changed) override;

    /** Fills the action from the value pins. */
    virtual void makeAction (std::int32_t kind, ControlAction& action) = 0;

    ControlActionKindPin& getKindPin() noexcept { return *kindPin; }

protected:
    /** Takes the kind pin made for this trigger's value type. */
    explicit ActionTrigger (ControlActionKindPin* kindPin);

    /** Whether a change of the pin makes a command; every input by default. */
    virtual bool producesOn (const mapping::ChipPin&) const { return true; }

    std::int32_t sourceOfPrototype() const noexcept { return getPrototype().getAction().getSource(); }

    mapping::TriggerPin* input;
    ControlActionKindPin* kindPin;
};

class NullaryActionTrigger : public ActionTrigger
{
public:
    NullaryActionTrigger();
    void makeAction (std::int32_t kind, ControlAction& action) override;
};

class LogicActionTrigger : public ActionTrigger
{
public:
    LogicActionTrigger();
    void makeAction (std::int32_t kind, ControlAction& action) override;

private:
    mapping::LogicPin* logic;
};

class IntegerActionTrigger : public ActionTrigger
{
public:
    IntegerActionTrigger();
    void makeAction (std::int32_t kind, ControlAction& action) override;

private:
    mapping::IntPin* integer;
};

class NormalActionTrigger : public ActionTrigger
{
public:
    NormalActionTrigger();
    void makeAction (std::int32_t kind, ControlAction& action) override;

private:
    mapping::NormalPin* normal;
};

class PolarActionTrigger : public ActionTrigger
{
public:
    PolarActionTrigger();
    void makeAction (std::int32_t kind, ControlAction& action) override;

private:
    mapping::PolarPin* polar;
};

class RealActionTrigger : public ActionTrigger
{
public:
    RealActionTrigger();
    void makeAction (std::int32_t kind, ControlAction& action) override;

private:
    mapping::DoublePin* real;
};

class ModifierActionTrigger : public ActionTrigger
{
public:
    ModifierActionTrigger();
    void makeAction (std::int32_t kind, ControlAction& action) override;

private:
    mapping::ModPin* modifier;
};

/** Produces a command only when "input" fires: the gesture's pins change many times per
    gesture and are sampled then. */
class ScratchActionTrigger : public ActionTrigger
{
public:
    ScratchActionTrigger();
    void makeAction (std::int32_t kind, ControlAction& action) override;

protected:
    bool producesOn (const mapping::ChipPin& changed) const override { return &changed == input; }

private:
    mapping::LogicPin* touch;
    mapping::LogicPin* move;
    mapping::LogicPin* usePosition;
    mapping::DoublePin* speed;
    mapping::DoublePin* position;
    mapping::DoublePin* timeStamp;
    mapping::LogicPin* shouldPitchBend;
};

} // namespace control
