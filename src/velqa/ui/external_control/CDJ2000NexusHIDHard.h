#pragma once

#include "velqa/ui/external_control/CDJ2000Nexus_Device.h"

#include "hid_control/HIDListener.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

namespace velqa
{

/** The CDJ-2000nexus's HID listener: one per process, it owns one device object per connected
    player, in connection order. deviceArrived and deviceRemoved run on the message thread,
    dataReceived on the transport's reader threads; searching the device list and changing it
    exclude each other, and a device is deleted only once it is out of the list. */
class CDJ2000NexusHIDHard : public hid_control::HIDListener
{
public:
    explicit CDJ2000NexusHIDHard (CDJ2000Nexus_Device::MappingFactory makeMapping);
    ~CDJ2000NexusHIDHard() override;

    bool deviceArrived (hid_control::HID::Device* device) override;
    void deviceRemoved (hid_control::HID::Device* device) override;
    void dataReceived (hid_control::HID::Device* device, const std::uint8_t* data, int length) override;

    /** Message thread. The player's device, or null. */
    CDJ2000Nexus_Device* findDevice (const juce::String& path) const;
    int getNumDevices() const;

    /** Called when a player is accepted, before its device is made (the connection tutorial). */
    static void setPlayerAcceptedHook (std::function<void()> hook);
    /** Makes the mapping of every player connected from now on (the control mappings plug in
        here; without one a player chooses its deck and does nothing more). */
    static void setMappingFactory (CDJ2000Nexus_Device::MappingFactory makeMapping);

protected:
    /** Makes the device of an accepted player: (path, extended mode, the mapping factory). */
    using DeviceMaker = std::function<std::unique_ptr<CDJ2000Nexus_Device> (const juce::String&, bool,
                                                                           const CDJ2000Nexus_Device::MappingFactory&)>;
    /** A model on the same report layouts, with its own devices. */
    CDJ2000NexusHIDHard (CDJ2000Nexus_Device::MappingFactory makeMapping, DeviceMaker makeDevice);

private:
    CDJ2000Nexus_Device::MappingFactory mappingFactory;
    DeviceMaker deviceMaker;
    mutable juce::CriticalSection devicesLock;
    std::vector<std::unique_ptr<CDJ2000Nexus_Device>> devices;

    JUCE_DECLARE_NON_COPYABLE (CDJ2000NexusHIDHard)
};

/** A mapping that only takes the deck slot it is given and gives it back: a player's mapping
    when the program has no control centre. */
std::unique_ptr<CDJ2000NexusMapping> makeSlotOnlyMapping();

/** Creates the listener if there is none and registers it with the HID transport for
    08e4:0162 (which opens a player already plugged in). Message thread. */
void registerCdj2000Nexus();
/** Deletes the listener, which blanks and closes its players. Before the transport is deleted. */
void unregisterCdj2000Nexus();
/** The registered listener, or null. */
CDJ2000NexusHIDHard* getCdj2000NexusListener();

} // namespace velqa
