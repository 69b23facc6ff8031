#include "LibraryThread.h"

#include "Trace.h"

#include <pthread.h>

namespace krelix
{

namespace
{
thread_local bool onLibraryThread = false;
}

LibraryThread::LibraryThread (std::string threadName, std::string systemName, std::function<void()> body)
    : name (std::move (threadName))
{
    // The body may ask whether it runs on this very thread: it starts once `id` is set.
    const std::lock_guard lock (mutex);
    thread = std::thread ([this, systemName = std::move (systemName), body = std::move (body)]
    {
        {
            const std::lock_guard started (mutex);
        }
        onLibraryThread = true;
        ::pthread_setname_np (::pthread_self(), systemName.substr (0, 15).c_str());
        body();
        const std::lock_guard lock (mutex);
        finished = true;
        ended.notify_all();
    });
    id = thread.get_id();
}

LibraryThread::~LibraryThread()
{
    if (thread.joinable() && ! isCurrentThread())
        thread.join();
    else if (thread.joinable())
        thread.detach();
}

void LibraryThread::join (std::chrono::milliseconds timeout)
{
    if (isCurrentThread() || ! thread.joinable())
        return;

    {
        std::unique_lock lock (mutex);

        if (! ended.wait_for (lock, timeout, [this] { return finished.load(); }))
            trace ("%s did not stop within %d ms, still waiting\n", name.c_str(), static_cast<int> (timeout.count()));
    }

    thread.join();
}

bool LibraryThread::isLibraryThread() noexcept { return onLibraryThread; }

void LibraryThread::markCurrentThread() noexcept { onLibraryThread = true; }

void ThreadYard::add (std::unique_ptr<LibraryThread> thread)
{
    if (thread == nullptr)
        return;

    const std::lock_guard lock (mutex);
    threads.push_back (std::move (thread));
}

void ThreadYard::reap()
{
    std::vector<std::unique_ptr<LibraryThread>> done;
    {
        const std::lock_guard lock (mutex);

        for (auto it = threads.begin(); it != threads.end();)
        {
            if (! (*it)->isRunning() && ! (*it)->isCurrentThread())
            {
                done.push_back (std::move (*it));
                it = threads.erase (it);
            }
            else
            {
                ++it;
            }
        }
    }

    for (auto& thread : done)
        thread->join (std::chrono::milliseconds (0));
}

void ThreadYard::joinAll (std::chrono::milliseconds timeout)
{
    std::vector<std::unique_ptr<LibraryThread>> all;
    {
        const std::lock_guard lock (mutex);

        for (auto it = threads.begin(); it != threads.end();)
        {
            if (! (*it)->isCurrentThread())
            {
                all.push_back (std::move (*it));
                it = threads.erase (it);
            }
            else
            {
                ++it;
            }
        }
    }

    for (auto& thread : all)
        thread->join (timeout);
}

} // namespace krelix
