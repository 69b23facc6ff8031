#include "control/Registers.h"

namespace control
{

Registers::Registers() : table (ControlAddress::registerSpace, "Registers", ControlValue::integerType) {}

Registers::~Registers() = default;

bool Registers::define (int index, const juce::String& name, const juce::String& displayName, std::int32_t valueType)
{
    return table.define (index, name, displayName, valueType);
}

int Registers::getNumControls() const
{
    return table.getNumDefined();
}

bool Registers::getControlDescription (int index, ControlDescription& description) const
{
    return table.getDescription (index, description);
}

bool Registers::perform (const ControlCommand& command, const Modifiers& modifierState)
{
    return performAction (command, modifierState);
}

bool Registers::performAction (const ControlCommand& command, const Modifiers&)
{
    const auto index = table.apply (command);
    if (index == 0)
        return false;

    // A copy: a listener may change the register again while the others are being told.
    const auto value = table.getEntryValue (index);
    notify (this,
            core::BinaryNotification<Registers, RegistersListener, Channel<Reg>, const ControlValue&,
                                     &RegistersListener::registerChanged> ({static_cast<std::uint8_t> (index)}, value));
    return true;
}

bool Registers::describe (const ControlAddress& address, ControlDescription& description) const
{
    return table.describe (address, description);
}

bool Registers::getValue (const ControlAddress& address, ControlValue& value) const
{
    return table.getValue (address, value);
}

} // namespace control
