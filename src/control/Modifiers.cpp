#include "control/Modifiers.h"

namespace control
{

Modifiers::Modifiers() : NamedValueSpace (ControlAddress::modifierSpace, "Modifiers", ControlValue::modifierType) {}

Modifiers::~Modifiers() = default;

void Modifiers::entryChanged (std::uint8_t index, const ControlValue& value)
{
    notify (this, core::BinaryNotification<Modifiers, Modifiable, Channel<Mod>, const ControlValue&,
                                           &Modifiable::modifierChanged> ({index}, value));
}

} // namespace control
