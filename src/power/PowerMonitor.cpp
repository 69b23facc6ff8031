#include "power/PowerMonitor.h"

#include "power/PowerEventService.h"

linux_PowerMonitor::linux_PowerMonitor()
{
    registration = PowerEventService::getInstance()->registerCallback (&linux_PowerMonitor::onPowerEvent, this);
}

linux_PowerMonitor::~linux_PowerMonitor()
{
    // At shutdown the service may be deleted before its last monitor.
    if (auto* service = PowerEventService::getInstanceWithoutCreating())
        service->unregisterCallback (registration);
}

void linux_PowerMonitor::onPowerEvent (int eventCode, void* context)
{
    auto* monitor = static_cast<linux_PowerMonitor*> (context);

    if (eventCode == PowerEventService::querySuspend)
    {
        if (monitor->suspendCallback != nullptr)
            monitor->suspendCallback (monitor->suspendUserData);
    }
    else if (eventCode == PowerEventService::resumeSuspend)
    {
        if (monitor->resumeCallback != nullptr)
            monitor->resumeCallback (monitor->resumeUserData);
    }
}
