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
class Registers : public NamedValueSpace, public core::Notifier<Registers, RegistersListener>
{
public:
    Registers();
    ~Registers() override;

private:
    void entryChanged (std::uint8_t index, const ControlValue& value) override;
};

} // namespace control
