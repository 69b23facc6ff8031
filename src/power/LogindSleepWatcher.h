#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

/** Listens on the system bus for logind's PrepareForSleep signal and hands each one to the
    sleep event source (true: the system is about to sleep, false: it woke up), which turns it
    into the power-event service's codes.

    The bus is watched on a thread of its own ("LogindSleepWatcher") from construction to
    destruction. Without a system bus (no D-Bus, a container, a bus that refuses the match)
    nothing is ever reported, and the trace says so once. DBUS_SYSTEM_BUS_ADDRESS, when set,
    names the bus, as for every client of it. Construct and destroy on one thread; not
    copyable. */
class LogindSleepWatcher
{
public:
    LogindSleepWatcher();

    /** Stops the thread (it wakes at least every 100 ms) and closes the bus. */
    ~LogindSleepWatcher();

    /** True once the match on the system bus is in place. */
    bool isListening() const noexcept { return listening; }

    /** Waits at most timeoutMs for the watcher to connect (or to give up); answers
        isListening. For tests and start-up diagnostics. */
    bool waitUntilConnected (int timeoutMs) const;

private:
    class Thread;

    std::atomic<bool> listening { false };
    std::atomic<bool> settled { false };
    std::unique_ptr<Thread> thread;

    JUCE_DECLARE_NON_COPYABLE (LogindSleepWatcher)
};
