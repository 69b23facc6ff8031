#pragma once

#include "core/Realtime.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace core
{

/** An asynchronous updater that posts no message: triggering only raises a flag, and a 10 ms
    timer on the message thread runs handleAsyncUpdate when it finds the flag raised. So the
    audio thread (or any other) can trigger it without allocating, locking or writing to the
    message queue's socket, which every juce::AsyncUpdater post does on Linux. Any number of
    triggers within one tick give one callback, at most one tick (plus the message loop's own
    delay) later. Needs a running message loop to deliver.

    Constructed and destroyed on the message thread (the timer runs from construction to
    destruction). Not copyable. */
class PolledAsyncUpdater : private juce::Timer
{
public:
    static constexpr int pollIntervalMs = 10;

    PolledAsyncUpdater();
    ~PolledAsyncUpdater() override;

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

private:
    void timerCallback() override;

    std::atomic<bool> pending { false };
};

} // namespace core
