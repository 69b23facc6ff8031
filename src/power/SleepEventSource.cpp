#include "power/SleepEventSource.h"

#include "power/PowerEventService.h"

void SleepEventSource::prepareForSleep (bool starting)
{
    if (starting)
    {
        PowerEventService::post (PowerEventService::querySuspend);
        PowerEventService::post (PowerEventService::suspend);
    }
    else
    {
        PowerEventService::post (PowerEventService::resumeSuspend);
        PowerEventService::post (PowerEventService::resumeAutomatic);
    }
}
