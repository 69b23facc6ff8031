#pragma once

#include "core/Realtime.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace core
{

/** An asynchronous updater that posts no message: triggering only raises a flag, and a 10 ms
    timer on the message thread, one for all the updaters, runs handleAsyncUpdate when it finds
    the flag raised. So the
    audio thread (or any other) can trigger it without allocating, locking or writing to the
    message queue's socket, which every juce::AsyncUpdater post does on Linux. Any number of
    triggers within one tick give one callback, at most one tick (plus the message loop's own
    delay) later. Needs a running message loop to deliver.

    Constructed and destroyed on the message thread, or on another thread while the message
    thread does not call it (the updater is polled from construction to destruction). Not
    copyable. */
class PolledAsyncUpdater
{
public:
    static constexpr int pollIntervalMs = 10;

    PolledAsyncUpdater();
    virtual ~PolledAsyncUpdater();

    /** How often the owner is called. */
    enum class Calls
    {
        whenTriggered, ///< at the first poll after a trigger
        atEveryPoll    ///< at every poll, triggered or not: for an owner that reads flags of its own
    };

    explicit PolledAsyncUpdater (Calls calls);

    PolledAsyncUpdater (const PolledAsyncUpdater&) = delete;
    PolledAsyncUpdater& operator= (const PolledAsyncUpdater&) = delete;

    /** Any thread. */
    void triggerAsyncUpdate() noexcept ZINDO_REALTIME { pending.store (true, std::memory_order_release); }
    /** Drops a trigger not yet delivered. Any thread. */
    void cancelPendingUpdate() noexcept ZINDO_REALTIME { pending.store (false, std::memory_order_relaxed); }
    /** Any thread. */
    bool isUpdatePending() const noexcept ZINDO_REALTIME { return pending.load (std::memory_order_relaxed); }

    /** The owner's callback, on the message thread. */
    virtual void handleAsyncUpdate() = 0;

    /** Hands the polling to a clock of the caller's that wakes the message thread often anyway
        (the program's frame clock, 50 frames a second or more): from now on every updater is
        polled at each pollNow, and the poll's own timer stays still, so that the two clocks do
        not wake the message thread at moments of their own. false gives the polling back to the
        timer. Message thread. */
    static void setPolledByCaller (bool polledByCaller);
    static bool isPolledByCaller() noexcept;
    /** One poll of every updater, now. Message thread. */
    static void pollNow();

private:
    class Poll;

    std::atomic<bool> pending { false };
    const bool callAtEveryPoll = false;
};

} // namespace core
