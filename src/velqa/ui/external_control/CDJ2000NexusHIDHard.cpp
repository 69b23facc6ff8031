#include "velqa/ui/external_control/CDJ2000NexusHIDHard.h"

#include "velqa/ui/external_control/CDJ2000NexusHIDSoft.h"

#include "velqa/ui/settings/CdjDeckSlots.h"

#include "hid_control/HIDListenerRegistry.h"

namespace velqa
{

namespace
{
/** Without a control mapping: takes the deck slot it is given, and gives it back. */
class SlotOnlyMapping final : public CDJ2000NexusMapping
{
public:
    void assignPlayer (int playerIndex) override
    {
        player = playerIndex;
        setCdjDeckSlot (player, this);
    }
    void detach() override
    {
        if (player >= 0)
            setCdjDeckSlot (player, nullptr);
        player = -1;
    }
    void pushCurrentState (bool, double, double, double) override {}
    void buttonChanged (char, int, bool) override {}
    void knobChanged (int, double) override {}
    void rotaryMoved (int) override {}
    void pitchFaderMoved (double) override {}
    void jogMoved (int, bool, bool, double) override {}
    void touchStripChanged (bool, double) override {}

private:
    int player = -1;
};
} // namespace

std::unique_ptr<CDJ2000NexusMapping> makeSlotOnlyMapping()
{
    return std::make_unique<SlotOnlyMapping>();
}

namespace
{
std::function<void()>& acceptedHook()
{
    static std::function<void()> hook;
    return hook;
}

CDJ2000Nexus_Device::MappingFactory& factory()
{
    static CDJ2000Nexus_Device::MappingFactory made;
    return made;
}

std::unique_ptr<CDJ2000NexusHIDHard>& listener()
{
    static std::unique_ptr<CDJ2000NexusHIDHard> instance;
    return instance;
}
} // namespace

CDJ2000NexusHIDHard::CDJ2000NexusHIDHard (CDJ2000Nexus_Device::MappingFactory makeMapping)
    : CDJ2000NexusHIDHard (std::move (makeMapping), {})
{
}

CDJ2000NexusHIDHard::CDJ2000NexusHIDHard (CDJ2000Nexus_Device::MappingFactory makeMapping, DeviceMaker makeDevice)
    : mappingFactory (std::move (makeMapping)), deviceMaker (std::move (makeDevice))
{
    if (! deviceMaker)
        deviceMaker = [] (const juce::String& path, bool extended, const CDJ2000Nexus_Device::MappingFactory& makeMapping) {
            return std::make_unique<CDJ2000Nexus_Device> (path, extended, makeMapping);
        };

    // The program's mapping acts on the program's control centre; without a centre a player
    // only chooses its deck.
    if (! mappingFactory)
        mappingFactory = [] (CDJ2000Nexus_Device& d) -> std::unique_ptr<CDJ2000NexusMapping> {
            if (auto* centre = control::ControlCenter::getInstance())
                return std::make_unique<CDJ2000NexusHIDSoft> (d, *centre);
            return makeSlotOnlyMapping();
        };
}

CDJ2000NexusHIDHard::~CDJ2000NexusHIDHard()
{
    if (hid_control::HIDListenerRegistry::hasInstance())
        hid_control::HIDListenerRegistry::getInstance().removeListener (this);

    std::vector<std::unique_ptr<CDJ2000Nexus_Device>> leaving;
    {
        const juce::ScopedLock sl (devicesLock);
        leaving.swap (devices);
    }
    leaving.clear(); // each blanks its player and closes its transport device
}

bool CDJ2000NexusHIDHard::deviceArrived (hid_control::HID::Device* device)
{
    if (findDevice (device->getPath()) != nullptr)
        return false;

    if (const auto& hook = acceptedHook())
        hook();

    auto made = deviceMaker (device->getPath(), device->outputReportLength == cdj2000nexus::reportLength, mappingFactory);
    const juce::ScopedLock sl (devicesLock);
    devices.push_back (std::move (made));
    return true;
}

void CDJ2000NexusHIDHard::deviceRemoved (hid_control::HID::Device* device)
{
    std::unique_ptr<CDJ2000Nexus_Device> leaving;
    {
        const juce::ScopedLock sl (devicesLock);

        for (auto it = devices.begin(); it != devices.end(); ++it)
        {
            if ((*it)->getPath().equalsIgnoreCase (device->getPath()))
            {
                leaving = std::move (*it);
                devices.erase (it);
                break;
            }
        }
    }
    // Deleted out of the lock: its destructor joins the reader thread, which may wait for it.
    leaving.reset();
}

void CDJ2000NexusHIDHard::dataReceived (hid_control::HID::Device* device, const std::uint8_t* data, int length)
{
    const juce::ScopedLock sl (devicesLock);

    for (auto& d : devices)
    {
        if (d->getPath().equalsIgnoreCase (device->getPath()))
        {
            d->inputReceived (data, length);
            return;
        }
    }
}

CDJ2000Nexus_Device* CDJ2000NexusHIDHard::findDevice (const juce::String& path) const
{
    const juce::ScopedLock sl (devicesLock);

    for (auto& d : devices)
        if (d->getPath().equalsIgnoreCase (path))
            return d.get();

    return nullptr;
}

int CDJ2000NexusHIDHard::getNumDevices() const
{
    const juce::ScopedLock sl (devicesLock);
    return static_cast<int> (devices.size());
}

void CDJ2000NexusHIDHard::setPlayerAcceptedHook (std::function<void()> hook)
{
    acceptedHook() = std::move (hook);
}

void CDJ2000NexusHIDHard::setMappingFactory (CDJ2000Nexus_Device::MappingFactory makeMapping)
{
    factory() = std::move (makeMapping);
}

void registerCdj2000Nexus()
{
    if (listener() == nullptr)
        listener() = std::make_unique<CDJ2000NexusHIDHard> (factory());

    hid_control::HIDListenerRegistry::getInstance().addListener (listener().get(), cdj2000nexus::vendorId, cdj2000nexus::productId);
}

void unregisterCdj2000Nexus()
{
    listener().reset();
}

CDJ2000NexusHIDHard* getCdj2000NexusListener()
{
    return listener().get();
}

} // namespace velqa
