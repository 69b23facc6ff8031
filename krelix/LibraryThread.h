#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace krelix
{

/** One of the library's threads: runs its body once, under a name of its own (the long name
    for the traces, a short one of at most 15 characters for the system). Never killed: whoever
    owns it asks the body to end (through the body's own flags) and joins it.

    Not copyable. The owner destroys it only from another thread, after join. */
class LibraryThread
{
public:
    LibraryThread (std::string name, std::string systemName, std::function<void()> body);
    ~LibraryThread();

    LibraryThread (const LibraryThread&) = delete;
    LibraryThread& operator= (const LibraryThread&) = delete;

    const std::string& getName() const noexcept { return name; }
    bool isRunning() const noexcept { return ! finished.load(); }
    bool isCurrentThread() const noexcept { return std::this_thread::get_id() == id; }

    /** Waits for the body to end; when it takes longer than the time-out a trace line says so
        and the wait goes on (a thread stopped by force could hold a lock or a socket call).
        Does nothing on the thread itself. */
    void join (std::chrono::milliseconds timeout);

    /** True on any thread the library started. */
    static bool isLibraryThread() noexcept;
    /** Counts the calling thread among the library's (for threads not made by this class). */
    static void markCurrentThread() noexcept;

private:
    const std::string name;
    std::atomic<bool> finished { false };
    std::mutex mutex;
    std::condition_variable ended;
    std::thread thread;
    std::thread::id id;
};

/** Finished threads waiting to be joined from a thread other than their own: a thread may
    start the work that replaces it (a disconnection that starts the next connection attempt)
    and must not join or delete itself. */
class ThreadYard
{
public:
    void add (std::unique_ptr<LibraryThread> thread);
    /** Joins and frees every thread that has ended, except the calling one. */
    void reap();
    /** Joins and frees every thread but the calling one, waiting for each. */
    void joinAll (std::chrono::milliseconds timeout);

private:
    std::mutex mutex;
    std::vector<std::unique_ptr<LibraryThread>> threads;
};

} // namespace krelix
