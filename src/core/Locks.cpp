#include "core/Locks.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace core
{

struct CriticalSection::Impl
{
    std::recursive_mutex mutex;
};

CriticalSection::CriticalSection() : impl (new Impl) {}

CriticalSection::~CriticalSection()
{
    delete impl;
    impl = nullptr;
}

void CriticalSection::enter()
{
    impl->mutex.lock();
}

int CriticalSection::leave()
{
    impl->mutex.unlock();
    return 0;
}

struct Event::Impl
{
    std::mutex mutex;
    std::condition_variable condition;
    bool signalled = false;
};

Event::Event() : impl (new Impl) {}

Event::~Event()
{
    delete impl;
    impl = nullptr;
}

void Event::signal()
{
    {
        std::lock_guard lock (impl->mutex);
        impl->signalled = true;
    }
    impl->condition.notify_one();
}

bool Event::wait (int milliseconds)
{
    std::unique_lock lock (impl->mutex);
    const auto isSignalled = [this] { return impl->signalled; };

    if (milliseconds < 0)
        impl->condition.wait (lock, isSignalled);
    else if (! impl->condition.wait_for (lock, std::chrono::milliseconds (milliseconds), isSignalled))
        return false;

    impl->signalled = false; // auto-reset: one waiter per signal
    return true;
}

} // namespace core
