#include "velqa/ui/external_control/CdjModels.h"

#include "hid_control/HIDListenerRegistry.h"
#include "velqa/ui/external_control/CDJ2000NexusHIDHard.h"
#include "velqa/ui/external_control/CDJ2000_Device.h"
#include "velqa/ui/external_control/CDJ350_Device.h"
#include "velqa/ui/external_control/CDJ400_Device.h"
#include "velqa/ui/external_control/CDJ850_Device.h"
#include "velqa/ui/external_control/CDJ900Nexus_Device.h"
#include "velqa/ui/external_control/CDJ900_Device.h"

namespace velqa
{

void registerCdjModels()
{
    registerCdj350();
    registerCdj400();
    registerCdj850();
    registerCdj900();
    registerCdj900Nexus();
    registerCdj2000();
    registerCdj2000Nexus();
}

void unregisterCdjModels()
{
    unregisterCdj2000Nexus();
    unregisterCdj2000();
    unregisterCdj900Nexus();
    unregisterCdj900();
    unregisterCdj850();
    unregisterCdj400();
    unregisterCdj350();
    hid_control::HIDListenerRegistry::deleteInstance();
}

} // namespace velqa
