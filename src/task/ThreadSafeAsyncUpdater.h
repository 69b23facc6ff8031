#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>

namespace task
{

/** Moves work from any thread to the message thread with at most one message in flight.

    triggerAsyncUpdate may be called from any thread, as often as it likes: only the call that
    raises the pending flag posts a message. The flag is lowered just before handleAsyncUpdate
    runs, so a trigger made during the handling posts a new message and nothing is lost.

    The owner must not be destroyed while other threads may still trigger it; a message still
    queued when it is destroyed is dropped. Not copyable. */
class ThreadSafeAsyncUpdater
{
public:
    ThreadSafeAsyncUpdater();
    virtual ~ThreadSafeAsyncUpdater();

    /** Called on the message thread for every delivered trigger. */
    virtual void handleAsyncUpdate() = 0;

    /** Any thread. Posts a message unless one is already on its way. */
    void triggerAsyncUpdate();

    /** Message thread. Handles a pending update now rather than when its message arrives. */
    void handleUpdateNowIfNeeded();

    bool isUpdatePending() const noexcept { return pending.load (std::memory_order_acquire) != 0; }

private:
    class ThreadSafeAsyncUpdaterInternal : public juce::MessageListener
    {
    public:
        explicit ThreadSafeAsyncUpdaterInternal (ThreadSafeAsyncUpdater& owner) : updater (owner) {}
        void handleMessage (const juce::Message&) override;

    private:
        ThreadSafeAsyncUpdater& updater;
    };

    ThreadSafeAsyncUpdaterInternal internal;
    std::atomic<std::int32_t> pending { 0 };

    JUCE_DECLARE_NON_COPYABLE (ThreadSafeAsyncUpdater)
};

} // namespace task
