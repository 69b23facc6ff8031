#pragma once

#include "core/Realtime.h"

#include <array>
#include <atomic>
#include <memory>

namespace velqa
{

/** Hands whole objects (a filter set, a table) from the message thread to the audio thread and
    frees the replaced ones on the message thread, so that the audio thread never frees memory
    and never sees an object being destroyed under it.

    The message thread publishes a new object; the audio thread adopts the newest one at the
    start of its next block and passes the one it replaces back; the message thread deletes
    those at its next publish (or collect, or destruction). An object published and replaced
    before the audio thread took it is deleted at once by the publisher.

    publish, collect and the destructor run on the message thread; adopt and current on the
    audio thread (or on the message thread while no audio runs). Not copyable. */
template <typename T>
class ObjectHandover
{
public:
    explicit ObjectHandover (std::unique_ptr<T> initial = {}) : active (initial.release()) {}

    ~ObjectHandover()
    {
        collect();
        delete pending.exchange (nullptr);
        delete active;
    }

    ObjectHandover (const ObjectHandover&) = delete;
    ObjectHandover& operator= (const ObjectHandover&) = delete;

    /** Message thread: offers the object to the audio thread. */
    void publish (std::unique_ptr<T> object)
    {
        collect();
        delete pending.exchange (object.release(), std::memory_order_acq_rel);
    }

    /** Message thread: deletes the objects the audio thread has given back. */
    void collect()
    {
        for (auto& slot : retired)
            delete slot.exchange (nullptr, std::memory_order_acquire);
    }

    /** Audio thread: takes the newest published object. True when the current one changed.
        When every return slot is still full (the message thread has not collected for a
        while) the object waits for a later block. */
    bool adopt() ZINDO_REALTIME
    {
        if (pending.load (std::memory_order_relaxed) == nullptr)
            return false;

        std::atomic<T*>* freeSlot = nullptr;
        for (auto& slot : retired)
            if (slot.load (std::memory_order_relaxed) == nullptr)
            {
                freeSlot = &slot;
                break;
            }
        if (active != nullptr && freeSlot == nullptr)
            return false;

        T* next = pending.exchange (nullptr, std::memory_order_acq_rel);
        if (next == nullptr)
            return false;

        if (active != nullptr)
            freeSlot->store (active, std::memory_order_release);
        active = next;
        return true;
    }

    /** Audio thread: the object in use (null before the first one). */
    T* current() const noexcept { return active; }

    /** True while a published object waits for the audio thread. Any thread. */
    bool hasPending() const noexcept { return pending.load (std::memory_order_relaxed) != nullptr; }

private:
    T* active = nullptr;
    std::atomic<T*> pending { nullptr };
    // Between two collects the audio thread can replace at most two objects: the one pending
    // at a publish and the one that publish leaves. Four slots leave room to spare.
    std::array<std::atomic<T*>, 4> retired {};
};

} // namespace velqa
