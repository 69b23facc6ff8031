#include "TimerThread.h"

#include "LibraryThread.h"

#include <pthread.h>
#include <sched.h>

namespace krelix
{

TimerThread::TimerThread()
{
    thread = std::thread ([this]
    {
        ::pthread_setname_np (::pthread_self(), "kRELIX timer");
        LibraryThread::markCurrentThread();
        // The jog ticks are a controller's stream: the lowest real-time priority keeps their
        // period on a busy machine, where allowed (otherwise the thread stays as it is). A tick
        // takes microseconds, so nothing else is held back.
        const sched_param lowest { ::sched_get_priority_min (SCHED_RR) };
        ::pthread_setschedparam (::pthread_self(), SCHED_RR, &lowest);
        run();
    });
}

TimerThread::~TimerThread() { shutDown(); }

void TimerThread::shutDown()
{
    {
        const std::lock_guard lock (mutex);
        quit = true;
        changed.notify_all();
    }

    if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
        thread.join();
}

void TimerThread::add (PeriodicTimer& timer)
{
    const std::lock_guard lock (mutex);
    entries.push_back ({ &timer, false, {}, {} });
}

TimerThread::Entry* TimerThread::find (PeriodicTimer& timer)
{
    for (auto& entry : entries)
        if (entry.timer == &timer)
            return &entry;

    return nullptr;
}

void TimerThread::start (PeriodicTimer& timer, std::chrono::milliseconds period)
{
    const std::lock_guard lock (mutex);

    if (auto* entry = find (timer))
    {
        entry->running = true;
        entry->period = period;
        entry->due = Clock::now() + period;
        changed.notify_all();
    }
}

void TimerThread::stop (PeriodicTimer& timer)
{
    const std::lock_guard lock (mutex);

    if (auto* entry = find (timer))
        entry->running = false;
}

bool TimerThread::isRunning (PeriodicTimer& timer)
{
    const std::lock_guard lock (mutex);
    auto* entry = find (timer);
    return entry != nullptr && entry->running;
}

void TimerThread::run()
{
    std::unique_lock lock (mutex);

    while (! quit)
    {
        Entry* next = nullptr;

        for (auto& entry : entries)
            if (entry.running && (next == nullptr || entry.due < next->due))
                next = &entry;

        if (next == nullptr)
        {
            changed.wait (lock);
            continue;
        }

        const auto due = next->due;

        if (Clock::now() < due)
        {
            changed.wait_until (lock, due);
            continue;
        }

        // A tick that came very late (a stalled machine) is not followed by a burst of
        // catch-up ticks.
        next->due += next->period;

        if (next->due < Clock::now())
            next->due = Clock::now() + next->period;

        auto* timer = next->timer;
        lock.unlock();
        timer->timerTick();
        lock.lock();
    }
}

} // namespace krelix
