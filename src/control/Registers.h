#pragma once

#include "control/Modifiers.h"

namespace control
{

class Registers;

/** Told of every change of a register. */
class RegistersListener
{
public:
    virtual ~RegistersListener() = default;

    virtual void registerChanged (Registers* registers, Channel<Reg> channel, const ControlValue& value) = 0;
};

/** The register space "reg": fifteen named, typed values that belong to no device, which
    mappings set through ordinary actions and read back as control states, so as to keep a state
    of their own from one event to the next. An Integer value wraps into 0 to 7.

    The control centre owns the one set and is its listener, republishing every change.

    Message thread only; listeners added or removed during a notification take effect when it
    ends. Not copyable. */
class Registers : public Controllable, public core::Notifier<Registers, RegistersListener>
{
public:
    Registers();
    ~Registers() override;

    /** Gives entry `index` (1 to 15) its name, display name and a fresh value of the type.
        Sends nothing. False for an index outside 1 to 15. */
    bool define (int index, const juce::String& name, const juce::String& displayName, std::int32_t valueType);

    int getNumControls() const override;
    bool getControlDescription (int index, ControlDescription& description) const override;

    using Controllable::perform;
    /** Both apply the action to the register of the command's address (the modifier state is
        not used); false for another space, an index outside 1 to 15 or a value that did not
        change. */
    bool perform (const ControlCommand& command, const Modifiers& modifierState) override;
    bool performAction (const ControlCommand& command, const Modifiers& modifierState) override;

    Controllable* getNextControllable() const override { return nullptr; }
    bool describe (const ControlAddress& address, ControlDescription& description) const override;
    bool getValue (const ControlAddress& address, ControlValue& value) const override;

    std::vector<ControlAddress> getDefinedAddresses() const { return table.getDefinedAddresses(); }

private:
    NamedValueTable table;
};

} // namespace control
