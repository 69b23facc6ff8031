#include "control/Registers.h"

namespace control
{

Registers::Registers() : NamedValueSpace (ControlAddress::registerSpace, "Registers", ControlValue::integerType) {}

Registers::~Registers() = default;

void Registers::entryChanged (std::uint8_t index, const ControlValue& value)
{
    notify (this, core::BinaryNotification<Registers, RegistersListener, Channel<Reg>, const ControlValue&,
                                           &RegistersListener::registerChanged> ({index}, value));
}

} // namespace control
