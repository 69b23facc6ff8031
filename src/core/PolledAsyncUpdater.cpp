#include "core/PolledAsyncUpdater.h"

#include <algorithm>
#include <vector>

namespace core
{

/** The one 10 ms timer that polls every live updater. One timer rather than one per updater:
    the program holds a few hundred of them (every effect's announcer, every deck's transport),
    and timers of one period started at different moments wake the timer thread and the message
    thread at as many different moments, a thousand times a second in all. One tick reads every
    flag at once, for the same delay.

    Exists while at least one updater does. The registry's lock is taken by constructors,
    destructors and the tick, never by a trigger, and it is not held while an owner is called
    (as JUCE's own timers do), so that a callback may wait for a thread that is making or
    deleting updaters. An updater destroyed during a tick is not called afterwards; one
    constructed during a tick is polled from the next. A callback may run a modal loop, and so a
    tick within the tick. */
class PolledAsyncUpdater::Poll final : private juce::Timer
{
public:
    static void add (PolledAsyncUpdater* updater)
    {
        const juce::ScopedLock sl (lock());
        auto*& poll = instance();
        if (poll == nullptr)
            poll = new Poll();
        poll->updaters.push_back (updater);
    }

    static void setPolledByCaller (bool polledByCaller)
    {
        const juce::ScopedLock sl (lock());
        byCaller() = polledByCaller;
        if (auto* poll = instance())
            poll->followCaller();
    }

    static bool isPolledByCaller()
    {
        const juce::ScopedLock sl (lock());
        return byCaller();
    }

    static void pollNow()
    {
        const juce::ScopedLock sl (lock());
        if (auto* poll = instance())
            poll->tick();
    }

    static void remove (PolledAsyncUpdater* updater)
    {
        const juce::ScopedLock sl (lock());

        auto* poll = instance();
        if (poll == nullptr)
            return;

        for (auto& slot : poll->updaters)
            if (slot == updater)
                slot = nullptr;

        if (poll->depth > 0)
            return; // the outermost tick clears the emptied slots when it ends

        poll->compact();
    }

private:
    Poll() { followCaller(); }
    ~Poll() override { stopTimer(); }

    static bool& byCaller()
    {
        static bool polledByCaller = false;
        return polledByCaller;
    }

    /** Under the lock. */
    void followCaller()
    {
        if (byCaller())
            stopTimer();
        else if (! isTimerRunning())
            startTimer (pollIntervalMs);
    }

    static juce::CriticalSection& lock()
    {
        static juce::CriticalSection section;
        return section;
    }

    static Poll*& instance()
    {
        static Poll* poll = nullptr;
        return poll;
    }

    /** Drops the emptied slots; the last updater gone, the poll goes too. Under the lock. */
    void compact()
    {
        updaters.erase (std::remove (updaters.begin(), updaters.end(), nullptr), updaters.end());
        if (updaters.empty())
        {
            instance() = nullptr;
            delete this; // also from within the timer's callback, which JUCE allows
        }
    }

    void timerCallback() override
    {
        const juce::ScopedLock sl (lock());
        tick();
    }

    /** Under the lock; may delete the poll. */
    void tick()
    {
        ++depth;

        // By index, and only the updaters there when the tick began: a callback may add or
        // empty slots (and a tick within it only empties them).
        const auto count = updaters.size();
        for (std::size_t i = 0; i < count && i < updaters.size(); ++i)
        {
            auto* updater = updaters[i];
            if (updater == nullptr
                || ! (updater->pending.exchange (false, std::memory_order_acquire) || updater->callAtEveryPoll))
                continue;

            const juce::ScopedUnlock ul (lock());
            updater->handleAsyncUpdate();
        }

        if (--depth == 0)
            compact();
    }

    std::vector<PolledAsyncUpdater*> updaters;
    int depth = 0; // ticks under way: more than one in a modal loop
};

PolledAsyncUpdater::PolledAsyncUpdater() : PolledAsyncUpdater (Calls::whenTriggered) {}

void PolledAsyncUpdater::setPolledByCaller (bool polledByCaller)
{
    Poll::setPolledByCaller (polledByCaller);
}

bool PolledAsyncUpdater::isPolledByCaller() noexcept
{
    return Poll::isPolledByCaller();
}

void PolledAsyncUpdater::pollNow()
{
    Poll::pollNow();
}

PolledAsyncUpdater::PolledAsyncUpdater (Calls calls) : callAtEveryPoll (calls == Calls::atEveryPoll)
{
    Poll::add (this);
}

PolledAsyncUpdater::~PolledAsyncUpdater()
{
    Poll::remove (this);
}

} // namespace core
