#include "control/ControlState.h"

namespace control
{

ControlState::ControlState (const ControlAddress& stateAddress, const ControlValue& stateValue)
    : address (stateAddress), value (stateValue)
{
}

ControlState::ControlState (const ControlAddress& stateAddress, const ControlValue& stateValue, bool stateFlag)
    : address (stateAddress), value (stateValue), flag (stateFlag)
{
}

ControlState::ControlState (const ControlState& other) : address (other.address), value (other.value) {}

ControlState& ControlState::operator= (const ControlState& other)
{
    address = other.address;
    value = other.value;
    return *this;
}

} // namespace control
