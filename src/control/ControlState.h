#pragma once

#include "control/ControlAddress.h"
#include "control/ControlValue.h"

#include <cstdint>

namespace control
{

/** A control's address with its value, as the control's owner publishes it to controller
    feedback and state listeners. The number and the flag belong to the one publication that
    carries them: a copy takes only the address and the value.

    A plain value. */
class ControlState
{
public:
    ControlState() = default;
    ControlState (const ControlAddress& address, const ControlValue& value);
    ControlState (const ControlAddress& address, const ControlValue& value, bool flag);

    ControlState (const ControlState& other);
    ControlState& operator= (const ControlState& other);

    const ControlAddress& getAddress() const noexcept { return address; }
    const ControlValue& getValue() const noexcept { return value; }
    std::int32_t getNumber() const noexcept { return number; }
    bool getFlag() const noexcept { return flag; }

private:
    ControlAddress address;
    ControlValue value;
    std::int32_t number = 0;
    bool flag = false;
};

} // namespace control
