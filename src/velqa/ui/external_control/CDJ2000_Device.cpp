#include "velqa/ui/external_control/CDJ2000_Device.h"

#include "velqa/ui/external_control/CDJ2000HIDSoft.h"

#include "hid_control/HIDListenerRegistry.h"

namespace velqa
{

const CDJ2000Nexus_Device::Model CDJ2000_Device::model = [] {
    Model m;
    // A0, A2-A7, A13-A15, A19-A23, A25-A30; B6, B8, B13-B16, B22, B24, B27, B28.
    m.buttonsA = 0x7ef8e0fdu;
    m.buttonsB = 0x1941e140u;
    m.stripReportsRelease = false;
    m.stripAlwaysFull = true;
    m.loopRegionAlwaysDrawn = true;
    m.loopLengthBounded = false;
    return m;
}();

CDJ2000_Device::CDJ2000_Device (const juce::String& transportPath, bool extendedMode, const MappingFactory& makeMapping)
    : CDJ2000Nexus_Device (transportPath, extendedMode, model)
{
    installMapping (makeMapping);
}

namespace
{
CDJ2000Nexus_Device::MappingFactory& factory()
{
    static CDJ2000Nexus_Device::MappingFactory made;
    return made;
}

std::unique_ptr<CDJ2000HIDHard>& listener()
{
    static std::unique_ptr<CDJ2000HIDHard> instance;
    return instance;
}

CDJ2000Nexus_Device::MappingFactory programMapping (CDJ2000Nexus_Device::MappingFactory given)
{
    if (given)
        return given;

    return [] (CDJ2000Nexus_Device& d) -> std::unique_ptr<CDJ2000NexusMapping> {
        if (auto* centre = control::ControlCenter::getInstance())
            return std::make_unique<CDJ2000HIDSoft> (static_cast<CDJ2000_Device&> (d), *centre);
        return makeSlotOnlyMapping();
    };
}
} // namespace

CDJ2000HIDHard::CDJ2000HIDHard (CDJ2000Nexus_Device::MappingFactory makeMapping)
    : CDJ2000NexusHIDHard (programMapping (std::move (makeMapping)),
                           [] (const juce::String& path, bool extended, const CDJ2000Nexus_Device::MappingFactory& makeMapping) {
                               return std::make_unique<CDJ2000_Device> (path, extended, makeMapping);
                           })
{
}

void CDJ2000HIDHard::setMappingFactory (CDJ2000Nexus_Device::MappingFactory makeMapping)
{
    factory() = std::move (makeMapping);
}

void registerCdj2000()
{
    if (listener() == nullptr)
        listener() = std::make_unique<CDJ2000HIDHard> (factory());

    hid_control::HIDListenerRegistry::getInstance().addListener (listener().get(), cdj2000nexus::vendorId, cdj2000::productId);
}

void unregisterCdj2000()
{
    listener().reset();
}

CDJ2000HIDHard* getCdj2000Listener()
{
    return listener().get();
}

} // namespace velqa
