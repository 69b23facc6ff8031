#pragma once

#include "core/Locks.h"

#include <atomic>
#include <utility>

namespace core
{

/** The holder of one process-wide object: created on first use under a lock of its own, at
    most once per process, and deleted in the program's shutdown order under the same lock.

    get answers the object without locking once it exists; otherwise, under the lock, it builds
    the object when it was never built before. It answers null while the object is being built
    (a call from inside T's constructor, or from the building thread through it) and for good
    after destroy: a singleton asked for during shutdown does not come back.

    The pointer is published last (release store, acquire load), so an unlocked reader never
    sees a half-built object. get and destroy are safe from any thread; what T itself allows is
    T's business. Declare the holder as a function-local static or a namespace-scope object
    with constant initialisation; it is not copyable. */
template <class T>
class ProcessSingleton
{
public:
    constexpr ProcessSingleton() noexcept = default;

    ProcessSingleton (const ProcessSingleton&) = delete;
    ProcessSingleton& operator= (const ProcessSingleton&) = delete;

    /** The object, built with new T() on the first call. */
    T* get()
    {
        return get ([] { return new T(); });
    }

    /** The object, built by create (which answers a new T*) on the first call. */
    template <class Create>
    T* get (Create&& create)
    {
        if (auto* object = instance.load (std::memory_order_acquire))
            return object;

        const CriticalSection::ScopedLock sl (getLock());

        if (instance.load (std::memory_order_relaxed) == nullptr && ! creating && ! createdOnce)
        {
            creating = true;
            createdOnce = true;
            auto* object = std::forward<Create> (create)();
            creating = false;
            instance.store (object, std::memory_order_release);
        }

        return instance.load (std::memory_order_acquire);
    }

    /** The object if it exists; never builds it. */
    T* getWithoutCreating() const noexcept { return instance.load (std::memory_order_acquire); }

    /** Clears the pointer, then deletes the object, under the lock. The object cannot be built
        again afterwards, even when none existed. */
    void destroy()
    {
        const CriticalSection::ScopedLock sl (getLock());
        createdOnce = true;
        delete instance.exchange (nullptr, std::memory_order_acq_rel);
    }

    /** Tests only: deletes the object, under the lock, and lets get build a new one, so that
        one test's shutdown of the program's singletons does not take them from the tests after
        it. */
    void resetForTesting()
    {
        const CriticalSection::ScopedLock sl (getLock());
        createdOnce = false;
        delete instance.exchange (nullptr, std::memory_order_acq_rel);
    }

    /** For an object that something else deletes (JUCE's DeletedAtShutdown, say): its
        destructor calls this so that the holder stops answering it. Nothing when the holder
        designates another object or none. */
    void forget (T* object) noexcept
    {
        const CriticalSection::ScopedLock sl (getLock());
        instance.compare_exchange_strong (object, nullptr, std::memory_order_acq_rel);
    }

private:
    // Built on first use, so that a holder with static storage needs no dynamic initialiser.
    CriticalSection& getLock() const
    {
        const CriticalSection* existing = lock.load (std::memory_order_acquire);

        if (existing == nullptr)
        {
            static CriticalSection guard;
            const CriticalSection::ScopedLock sl (guard);
            existing = lock.load (std::memory_order_acquire);

            if (existing == nullptr)
            {
                existing = new CriticalSection();
                lock.store (existing, std::memory_order_release);
            }
        }

        return *const_cast<CriticalSection*> (existing);
    }

    std::atomic<T*> instance { nullptr };
    mutable std::atomic<const CriticalSection*> lock { nullptr };
    bool creating = false;
    bool createdOnce = false;
};

} // namespace core
