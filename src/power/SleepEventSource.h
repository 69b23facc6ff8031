#pragma once

/** The Linux source of power events: it turns the system's "going to sleep" and "woke up"
    notices (logind's PrepareForSleep signal, which LogindSleepWatcher reads from the system bus)
    into the power-event service's codes. Any thread. */
class SleepEventSource
{
public:
    /** starting true: the system is about to sleep (posts a suspend request, then the suspend);
        false: it has woken up (posts the resume from suspend, then the automatic resume). */
    static void prepareForSleep (bool starting);
};
