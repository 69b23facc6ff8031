#include "control/Modifiers.h"

namespace control
{

Modifiers::Modifiers() : table (ControlAddress::modifierSpace, "Modifiers", ControlValue::modifierType) {}

Modifiers::~Modifiers() = default;

bool Modifiers::define (int index, const juce::String& name, const juce::String& displayName, std::int32_t valueType)
{
    return table.define (index, name, displayName, valueType);
}

int Modifiers::getNumControls() const
{
    return table.getNumDefined();
}

bool Modifiers::getControlDescription (int index, ControlDescription& description) const
{
    return table.getDescription (index, description);
}

bool Modifiers::perform (const ControlCommand& command, const Modifiers& modifierState)
{
    return performAction (command, modifierState);
}

bool Modifiers::performAction (const ControlCommand& command, const Modifiers&)
{
    const auto index = table.apply (command);
    if (index == 0)
        return false;

    // A copy: a listener may change the modifier again while the others are being told.
    const auto value = table.getEntryValue (index);
    notify (this, core::BinaryNotification<Modifiers, Modifiable, Channel<Mod>, const ControlValue&,
                                           &Modifiable::modifierChanged> ({static_cast<std::uint8_t> (index)}, value));
    return true;
}

bool Modifiers::describe (const ControlAddress& address, ControlDescription& description) const
{
    return table.describe (address, description);
}

bool Modifiers::getValue (const ControlAddress& address, ControlValue& value) const
{
    return table.getValue (address, value);
}

} // namespace control
