#pragma once

#include <cstdint>

namespace hid_control
{
namespace HID
{
class Device;
}

/** What a player model's driver implements to take HID devices and their input reports. */
class HIDListener
{
public:
    /** Message thread. The listener takes the device (true) or declines it. Every matching
        listener is asked, even after one has accepted. */
    virtual bool deviceArrived (HID::Device* device) = 0;

    /** Message thread. The device is gone; it is deleted afterwards unless the listener closed
        it already (HIDListenerRegistry::closeDevice). */
    virtual void deviceRemoved (HID::Device* device) = 0;

    /** The device's reader thread: one input report, report-id byte first. The listener hands
        the bytes to its own thread; the pointer is valid only during the call. */
    virtual void dataReceived (HID::Device* device, const std::uint8_t* data, int length) = 0;

    virtual ~HIDListener() = default;
};

} // namespace hid_control
