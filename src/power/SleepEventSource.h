#pragma once

/** The Linux source of power events: it turns the system's "going to sleep" and "woke up"
    notices (the shape of logind's PrepareForSleep signal) into the power-event service's codes.

    Nothing feeds it from the system yet: listening to logind needs a D-Bus client, which the
    program does not link. Until one does, suspend and resume reach the program only through
    this entry. Any thread. */
class SleepEventSource
{
public:
    /** starting true: the system is about to sleep (posts a suspend request, then the suspend);
        false: it has woken up (posts the resume from suspend, then the automatic resume). */
    static void prepareForSleep (bool starting);
};
