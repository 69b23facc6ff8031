#pragma once

#include "core/DeviceNodeWatch.h"
#include "hid_control/HID.h"
#include "hid_control/HIDListener.h"
#include "hid_control/HidBackend.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <set>
#include <vector>

namespace hid_control
{

/** The process's HID transport: the registered listeners, the wanted (vendor, product) pairs
    and the open devices, which it owns. Arrival and removal are noticed by re-enumerating once
    a second on the message thread (hidapi on Linux has no hot-plug notification), and by a
    reader that ends with an error. Every call is made on the message thread. */
class HIDListenerRegistry final : private juce::Timer
{
public:
    /** The registry, made on first call with the backend given to useBackend, else hidapi's. */
    static HIDListenerRegistry& getInstance();
    /** Deletes every open device (their queued reports are written first), then the registry. */
    static void deleteInstance();
    static bool hasInstance() noexcept;

    /** Sets the backend the next registry is made with (tests); before getInstance. */
    static void useBackend (std::unique_ptr<HidBackend> backend);

    /** Appends the entry (vendor 0 and product 0 match every device), adds the pair to the wanted
        ids once, then scans, so a device already plugged in is opened at once. */
    void addListener (HIDListener* listener, int vendorId, int productId);

    /** Takes the listener's entries out (the wanted ids stay), so that no reader calls it any
        more; a listener calls it before it is deleted. */
    void removeListener (HIDListener* listener);

    /** The open device whose path equals path whatever the letter case, or null. */
    HID::Device* findDevice (const juce::String& path, int* index = nullptr) const;

    /** Deletes the open device with that path (its queued reports are written first). */
    void closeDevice (const juce::String& path);

    /** Enumerates now: opens wanted devices that appeared, removes those gone. */
    void scanDevices();

    int getNumOpenDevices() const noexcept { return static_cast<int> (devices.size()); }
    /** The wanted (vendor, product) pairs, in the order they were first registered. */
    const std::vector<std::pair<std::uint16_t, std::uint16_t>>& getWantedIds() const noexcept { return wantedIds; }
    HidBackend& getBackend() noexcept { return *backend; }

    /** The period of the re-enumeration. While the backend's nodes can be watched
        (core::DeviceNodeWatch) and no device is open, it stops after settleTicks and a node
        made, removed or handed over starts it again at once; an open device keeps it running,
        as a device that fails is noticed there. */
    static constexpr int pollIntervalMs = 1000;
    static constexpr int settleTicks = 3;

    /** Whether the re-enumeration's timer runs. */
    bool isScanning() const noexcept { return isTimerRunning(); }

    ~HIDListenerRegistry() override;

private:
    class BackendDevice;
    struct Entry
    {
        HIDListener* listener;
        int vendorId, productId;
        bool matches (const HID::Device& d) const noexcept
        {
            return (vendorId == 0 && productId == 0) || (vendorId == d.vendorId && productId == d.productId);
        }
    };

    explicit HIDListenerRegistry (std::unique_ptr<HidBackend> backend);

    void timerCallback() override;
    void openDevice (const HidDeviceInfo& info);
    void removeDevice (const juce::String& path);
    void dispatch (HID::Device* device, const std::uint8_t* data, int length);

    std::unique_ptr<HidBackend> backend;
    std::unique_ptr<core::DeviceNodeWatch> nodes;
    int quietTicks = 0;
    std::vector<Entry> entries; // changed under listenerLock, read by the reader threads under it
    juce::CriticalSection listenerLock;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> wantedIds;
    std::vector<std::unique_ptr<BackendDevice>> devices;
    /** Paths that failed to open or that every listener declined: not tried again until they
        leave the system's list or a listener is added. */
    std::set<juce::String> passedOver;

    JUCE_DECLARE_NON_COPYABLE (HIDListenerRegistry)
};

} // namespace hid_control
