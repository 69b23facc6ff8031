#include "control/LegacyDevice.h"

namespace control
{

LegacyDevice::LegacyDevice (std::uint8_t family, std::uint8_t instance, Controllable* nextControllable)
    : Controlled (nextControllable), deviceInstance (instance), deviceFamily (family)
{
}

bool LegacyDevice::isOwnAddress (const ControlAddress& address) const noexcept
{
    return address.getSpace() == ControlAddress::controlSpace && address.getFamily() == deviceFamily &&
           address.getInstance() == deviceInstance;
}

bool LegacyDevice::describe (const ControlAddress& address, ControlDescription& description) const
{
    if (!isOwnAddress (address))
        return false;

    const auto copy = address;
    return describeControl (copy, description);
}

bool LegacyDevice::getValue (const ControlAddress& address, ControlValue& value) const
{
    return isOwnAddress (address) && getControlValue (address.getControl(), value);
}

} // namespace control
