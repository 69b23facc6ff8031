#include "velqa/ui/external_control/CDJ2000_Device.h"

#include "velqa/ui/external_control/CDJ2000HIDSoft.h"

#include "velqa/ui/external_control/CdjModelRegistration.h"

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
    return m;
}();

CDJ2000_Device::CDJ2000_Device (const juce::String& transportPath, bool extendedMode, const MappingFactory& makeMapping)
    : CDJ2000Nexus_Device (transportPath, extendedMode, model)
{
    installMapping (makeMapping);
}

namespace
{
using Registration = CdjModelRegistration<CDJ2000HIDHard, CDJ2000_Device, CDJ2000HIDSoft>;
} // namespace

CDJ2000HIDHard::CDJ2000HIDHard (CDJ2000Nexus_Device::MappingFactory makeMapping)
    : CDJ2000NexusHIDHard (Registration::programMapping (std::move (makeMapping)), Registration::makeDevice)
{
}

void CDJ2000HIDHard::setMappingFactory (CDJ2000Nexus_Device::MappingFactory makeMapping)
{
    Registration::factory() = std::move (makeMapping);
}

void registerCdj2000()
{
    Registration::registerListener (cdj2000::productId);
}

void unregisterCdj2000()
{
    Registration::unregisterListener();
}

CDJ2000HIDHard* getCdj2000Listener()
{
    return Registration::getListener();
}

} // namespace velqa
