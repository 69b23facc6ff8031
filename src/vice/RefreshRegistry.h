#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <utility>
#include <vector>

namespace vice
{

/** The record and the frame pass shared by the program's two refresh managers. R is the
    refreshable class: it has an std::atomic<bool> dirty, a bool continuous, a double lastRefresh
    and a virtual refresh (double elapsedMs), and makes this class a friend.

    Membership tests, id lookups and deferred-list checks are binary searches over vectors kept
    sorted. Registry changes asked for during a pass are deferred to its end, so the pass never
    walks a changing list. Message thread only, except requestRefresh. Not copyable. */
template <class R>
class RefreshRegistry
{
public:
    using Clock = std::function<double()>;

    explicit RefreshRegistry (float initialFrameRate) : frameRate (initialFrameRate) {}

    RefreshRegistry (const RefreshRegistry&) = delete;
    RefreshRegistry& operator= (const RefreshRegistry&) = delete;

    /** Answers the id the object was registered under, or -1 when it was only queued (during a
        pass) or was registered already. */
    int add (R* r)
    {
        if (refreshing)
        {
            insertSorted (pendingAdditions, r);
            return -1;
        }

        if (contains (registered, r))
            return -1;

        insertSorted (registered, r);
        const int id = nextId++;
        idToRefreshable.emplace_back (id, r);   // ids only grow: the vector stays sorted
        refreshableToId.insert (std::lower_bound (refreshableToId.begin(), refreshableToId.end(), r, pointerLess), { r, id });
        return id;
    }

    /** Answers the id the object had, or -1 when it was not registered or the removal was
        deferred. A removal during a pass also cancels a pending addition of the same object:
        one made and destroyed within a pass must not be registered afterwards. */
    int remove (R* r)
    {
        if (refreshing)
        {
            eraseSorted (pendingAdditions, r);
            insertSorted (pendingRemovals, r);
            return -1;
        }

        const auto found = std::lower_bound (refreshableToId.begin(), refreshableToId.end(), r, pointerLess);

        if (found == refreshableToId.end() || found->first != r)
            return -1;

        const int id = found->second;
        refreshableToId.erase (found);
        eraseSorted (registered, r);

        const auto byId = std::lower_bound (idToRefreshable.begin(), idToRefreshable.end(), id,
                                            [] (const std::pair<int, R*>& e, int v) { return e.first < v; });
        if (byId != idToRefreshable.end() && byId->first == id)
            idToRefreshable.erase (byId);

        return id;
    }

    /** Any thread. On the thread running a pass the object is refreshed at once; elsewhere it
        is only marked, with no lock. */
    void requestRefresh (R* r)
    {
        if (passThread.load (std::memory_order_acquire) == juce::Thread::getCurrentThreadId())
            r->refresh (getElapsedTime());
        else
            r->dirty.store (true, std::memory_order_relaxed);
    }

    int getId (const R* r) const
    {
        const auto found = std::lower_bound (refreshableToId.begin(), refreshableToId.end(), const_cast<R*> (r), pointerLess);
        return found != refreshableToId.end() && found->first == r ? found->second : -1;
    }

    R* findById (int id) const
    {
        const auto found = std::lower_bound (idToRefreshable.begin(), idToRefreshable.end(), id,
                                             [] (const std::pair<int, R*>& e, int v) { return e.first < v; });
        return found != idToRefreshable.end() && found->first == id ? found->second : nullptr;
    }

    bool isRegistered (const R* r) const { return contains (registered, const_cast<R*> (r)); }
    int getNumRegistered() const noexcept { return (int) registered.size(); }
    bool isRefreshing() const noexcept { return refreshing; }
    double getElapsedTime() const noexcept { return frameTime - startTime; }

    /** One frame: refreshes the dirty refreshables, then applies the deferred changes.
        started and finished are told the elapsed times; stopTimer gets the id of every
        refreshable removed. */
    template <class Started, class Finished, class StopTimer>
    void runPass (Started&& started, Finished&& finished, StopTimer&& stopTimer)
    {
        refreshing = true;
        passThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_release);

        const double now = readClock();

        if (startTime == 0.0)
            startTime = now;

        frameTime = now;
        const double elapsed = frameTime - startTime;
        started (elapsed);

        const auto count = registered.size();

        for (size_t i = 0; i < count && i < registered.size(); ++i)
        {
            R* r = registered[i];

            if (! r->dirty.load (std::memory_order_relaxed) || contains (pendingRemovals, r))
                continue;

            if (elapsed > r->lastRefresh)
            {
                r->refresh (elapsed);
                r->lastRefresh = elapsed;
                r->dirty.store (r->continuous, std::memory_order_relaxed);
            }
        }

        endTime = readClock();
        passThread.store (nullptr, std::memory_order_release);
        refreshing = false;

        finished (endTime - startTime);

        auto removals = std::move (pendingRemovals);
        pendingRemovals.clear();

        for (auto* r : removals)
        {
            const int id = remove (r);

            if (id >= 0)
                stopTimer (id);
        }

        auto additions = std::move (pendingAdditions);
        pendingAdditions.clear();

        for (auto* r : additions)
            add (r);
    }

    float frameRate;

    /** Replaces the high-resolution millisecond counter (for tests that drive passes). */
    void setClock (Clock newClock) { clock = std::move (newClock); }

    /** The frame period in whole milliseconds, halves to even (1000 / 16 gives 62). */
    static int framePeriodFor (float rate)
    {
        if (! (rate > 0.0f))
            return 1000;

        return (int) std::nearbyint (1000.0 / (double) rate);
    }

private:
    static bool pointerLess (const std::pair<R*, int>& e, R* v) { return std::less<R*>() (e.first, v); }

    static bool contains (const std::vector<R*>& v, R* r)
    {
        return std::binary_search (v.begin(), v.end(), r, std::less<R*>());
    }

    static void insertSorted (std::vector<R*>& v, R* r)
    {
        const auto at = std::lower_bound (v.begin(), v.end(), r, std::less<R*>());

        if (at == v.end() || *at != r)
            v.insert (at, r);
    }

    static void eraseSorted (std::vector<R*>& v, R* r)
    {
        const auto at = std::lower_bound (v.begin(), v.end(), r, std::less<R*>());

        if (at != v.end() && *at == r)
            v.erase (at);
    }

    double readClock() const { return clock ? clock() : juce::Time::getMillisecondCounterHiRes(); }

    bool refreshing = false;
    std::atomic<void*> passThread { nullptr };
    double startTime = 0.0, frameTime = 0.0, endTime = 0.0;
    std::vector<R*> registered, pendingAdditions, pendingRemovals;
    int nextId = 0;
    std::vector<std::pair<int, R*>> idToRefreshable;
    std::vector<std::pair<R*, int>> refreshableToId;
    Clock clock;
};

} // namespace vice
