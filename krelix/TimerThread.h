#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace krelix
{

/** A periodic timer driven by the library's timer thread. */
class PeriodicTimer
{
public:
    virtual ~PeriodicTimer() = default;
    /** On the timer thread, with no lock of the timer thread held. */
    virtual void timerTick() = 0;
};

/** The library's one timer thread: runs the periodic timers on a fixed schedule (each tick is
    due one period after the last one was due, so the period does not drift with the tick's
    own time). Timers are added at construction and live as long as the thread. */
class TimerThread
{
public:
    TimerThread();
    ~TimerThread();

    TimerThread (const TimerThread&) = delete;
    TimerThread& operator= (const TimerThread&) = delete;

    void add (PeriodicTimer& timer);
    /** Starts the timer, or restarts its period when it runs. Any thread, also a tick. */
    void start (PeriodicTimer& timer, std::chrono::milliseconds period);
    void stop (PeriodicTimer& timer);
    bool isRunning (PeriodicTimer& timer);

    /** Ends and joins the thread; ticks no longer come. */
    void shutDown();

private:
    using Clock = std::chrono::steady_clock;

    struct Entry
    {
        PeriodicTimer* timer;
        bool running;
        Clock::duration period;
        Clock::time_point due;
    };

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Entry> entries;
    bool quit = false;
    std::thread thread;

    Entry* find (PeriodicTimer& timer);
    void run();
};

} // namespace krelix
