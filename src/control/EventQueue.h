#pragma once

#include <juce_events/juce_events.h>

#include <vector>

namespace control
{

/** Hands controller events from the threads of their devices to the message thread, in the
    order they were pushed. A push copies the event under a short lock and then triggers the
    asynchronous update (which posts at most one message until it is delivered); the update
    takes every waiting event in one swap and delivers them, oldest first, without the lock.
    Events pushed during a delivery wait for the next update.

    The waiting list and its spare keep their capacity, so a push allocates only when more
    events wait than ever before (the capacity reserved at construction covers the bursts of
    several controllers).

    push from any thread; the rest on the message thread. */
template <class EventType>
class EventQueue : public juce::AsyncUpdater
{
public:
    static constexpr std::size_t reservedEvents = 4096;

    EventQueue()
    {
        pending.reserve (reservedEvents);
        delivering.reserve (reservedEvents);
    }

    /** Undelivered events are dropped. */
    ~EventQueue() override { cancelPendingUpdate(); }

    void push (const EventType& event)
    {
        {
            const juce::SpinLock::ScopedLockType sl (lock);
            pending.push_back (event);
        }

        triggerAsyncUpdate();
    }

    void handleAsyncUpdate() override
    {
        // A delivery that runs a modal loop (a learn window) must not deliver into itself.
        if (inDelivery)
        {
            triggerAsyncUpdate();
            return;
        }

        const juce::ScopedValueSetter<bool> delivery (inDelivery, true);

        {
            const juce::SpinLock::ScopedLockType sl (lock);
            pending.swap (delivering);
        }

        for (const auto& event : delivering)
            deliverEvent (event);

        delivering.clear();
    }

    /** How many events wait for the next update. */
    std::size_t getNumPending() const
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        return pending.size();
    }

protected:
    /** One event, on the message thread. */
    virtual void deliverEvent (const EventType& event) = 0;

private:
    mutable juce::SpinLock lock;
    std::vector<EventType> pending;
    std::vector<EventType> delivering;
    bool inDelivery = false;
};

} // namespace control
