#include "power/PowerEventService.h"

#include "power/LogindSleepWatcher.h"

#include <algorithm>

JUCE_IMPLEMENT_SINGLETON (PowerEventService)

PowerEventService::PowerEventService()
    : sleepWatcher (std::make_unique<LogindSleepWatcher>())
{
}

PowerEventService::~PowerEventService()
{
    // First, so that no event is posted for a service that is going.
    sleepWatcher.reset();
    clearSingletonInstance();
}

int PowerEventService::registerCallback (Callback callback, void* context)
{
    if (callback == nullptr)
        return 0;

    registrations.push_back ({ ++lastNumber, callback, context });
    return lastNumber;
}

void PowerEventService::unregisterCallback (int registration)
{
    registrations.erase (std::remove_if (registrations.begin(), registrations.end(),
                                         [registration] (const Registration& r) { return r.number == registration; }),
                         registrations.end());
}

bool PowerEventService::isRegistered (int number) const
{
    return std::any_of (registrations.begin(), registrations.end(), [number] (const Registration& r) { return r.number == number; });
}

void PowerEventService::deliver (int eventCode)
{
    // A callback may unregister itself or others (an owner deleting its monitor), so the
    // delivery walks a copy and skips what is gone.
    const auto snapshot = registrations;

    for (const auto& registration : snapshot)
        if (isRegistered (registration.number))
            registration.callback (eventCode, registration.context);
}

void PowerEventService::post (int eventCode)
{
    juce::MessageManager::callAsync ([eventCode]
    {
        if (auto* service = getInstanceWithoutCreating())
            service->deliver (eventCode);
    });
}
