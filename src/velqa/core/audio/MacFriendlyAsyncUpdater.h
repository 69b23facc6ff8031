#pragma once

#include "core/Realtime.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace velqa
{

/** An asynchronous updater that posts no message: triggering only raises a flag, and a 10 ms
    timer on the message thread runs handleAsyncUpdate when it finds the flag raised. So a
    reader thread or the audio thread can trigger it without allocating or blocking; any number
    of triggers within one tick give one callback, at worst one tick late.
    Constructed and destroyed on the message thread (the timer starts at construction). */
class MacFriendlyAsyncUpdater : private juce::Timer
{
public:
    MacFriendlyAsyncUpdater();
    ~MacFriendlyAsyncUpdater() override;

    /** Any thread. */
    void triggerAsyncUpdate() ZINDO_REALTIME { pending.store (true, std::memory_order_release); }

    /** Drops a trigger that the timer has not taken yet. Any thread. */
    void cancelPendingUpdate() noexcept ZINDO_REALTIME { pending.store (false, std::memory_order_release); }

    /** The owner's callback, on the message thread. */
    virtual void handleAsyncUpdate() = 0;

private:
    void timerCallback() override;

    std::atomic<bool> pending { false };
};

} // namespace velqa
