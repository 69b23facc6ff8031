#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace stuff
{

/** The one object of a class that JUCE's shut-down deletes (a DeletedAtShutdown): made on
    first use under a lock, made again on a use after it was deleted. A call made while the
    object is being made (from its own construction) answers null. The object calls forget from
    its destructor. Any thread. */
template <class T>
class RemakableInstance
{
public:
    template <class Make>
    T* get (Make&& make)
    {
        if (auto* object = instance.load (std::memory_order_acquire))
            return object;

        const juce::ScopedLock hold (lock);

        if (instance.load (std::memory_order_relaxed) == nullptr && ! making)
        {
            making = true;
            instance.store (make(), std::memory_order_release);
            making = false;
        }

        return instance.load (std::memory_order_acquire);
    }

    void forget (T* object) noexcept { instance.compare_exchange_strong (object, nullptr); }

private:
    std::atomic<T*> instance { nullptr };
    juce::CriticalSection lock;
    bool making = false;
};

} // namespace stuff
