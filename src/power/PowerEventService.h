#pragma once

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

class LogindSleepWatcher;

/** The program's service for system power events: it keeps registrations of (function,
    context) and calls each function with every power event code and its context, on the
    message thread.

    Registrations are kept whether or not a source of events exists, so that a monitor made
    early hears events once a source starts reporting. A source reports through post (any
    thread); deliver is the message-thread path.

    The codes are those of the power broadcasts the callers were written against; the ones that
    matter are named below. The service's source on Linux is logind's PrepareForSleep signal on
    the system bus, watched from the service's creation to its end (LogindSleepWatcher). Message thread, except post. Created on first use, deleted at
    shutdown. */
class PowerEventService : private juce::DeletedAtShutdown
{
public:
    using Callback = void (*) (int eventCode, void* context);

    /** A suspend is being requested: the moment to let go of devices. */
    static constexpr int querySuspend = 0;
    /** The system is suspending now. */
    static constexpr int suspend = 4;
    /** The system resumed from a suspend that it announced. */
    static constexpr int resumeSuspend = 7;
    /** The system resumed, announced or not. */
    static constexpr int resumeAutomatic = 18;

    ~PowerEventService() override;

    /** Registers the function with its context; answers the registration number (1, 2, ...).
        A null function is not registered and answers 0. */
    int registerCallback (Callback callback, void* context);

    /** Stops the calls for the registration number; an unknown number is ignored. Safe from
        inside a callback: the unregistered function is not called again, not even for the
        event being delivered. */
    void unregisterCallback (int registration);

    /** Calls every registered function with the code, in registration order. Functions
        registered during the delivery hear the next event. */
    void deliver (int eventCode);

    /** Hands an event to the message thread, where it is delivered. Any thread. Dropped when
        there is no message manager or the service is gone by then. */
    static void post (int eventCode);

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (PowerEventService)

    /** The watcher of the system bus that feeds this service. */
    const LogindSleepWatcher& getSleepWatcher() const noexcept { return *sleepWatcher; }

private:
    PowerEventService();

    struct Registration
    {
        int number;
        Callback callback;
        void* context;
    };

    bool isRegistered (int number) const;

    std::vector<Registration> registrations;
    int lastNumber = 0;
    std::unique_ptr<LogindSleepWatcher> sleepWatcher;
};
