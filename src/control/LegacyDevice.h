#pragma once

#include "control/Controlled.h"

namespace control
{

/** The base of the older device panels, whose control-space addresses all share one family
    and one instance: it answers for every group of its family and instance and leaves the
    description and the value of each control to the panel.

    Message thread only. */
class LegacyDevice : public Controlled
{
public:
    LegacyDevice (std::uint8_t family, std::uint8_t instance, Controllable* nextControllable = nullptr);

    std::uint8_t getDeviceFamily() const noexcept { return deviceFamily; }
    std::uint8_t getDeviceInstance() const noexcept { return deviceInstance; }

    /** Only control-space addresses of the device's family and instance, whatever their
        group. */
    bool describe (const ControlAddress& address, ControlDescription& description) const override;
    bool getValue (const ControlAddress& address, ControlValue& value) const override;

protected:
    /** The value of one of the device's controls; true when it could be read. */
    virtual bool getControlValue (std::uint8_t control, ControlValue& value) const = 0;
    /** Describes one of the device's controls (the address as asked); true when known. */
    virtual bool describeControl (const ControlAddress& address, ControlDescription& description) const = 0;

private:
    bool isOwnAddress (const ControlAddress& address) const noexcept;

    std::uint8_t deviceInstance;
    std::uint8_t deviceFamily;
};

} // namespace control
