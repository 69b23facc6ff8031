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

        auto at = findEntry (r);

        if (at != entries.end() && at->refreshable == r)
        {
            if (at->live)
                return -1;

            // A removed entry waiting for compaction comes back under a new id.
            at->live = true;
            --deadEntries;
            at->id = nextId++;
            idToRefreshable.emplace_back (at->id, r);
            return at->id;
        }

        const int id = nextId++;
        entries.insert (at, Entry { r, id, true });
        idToRefreshable.emplace_back (id, r);   // ids only grow: the vector stays sorted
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

        const auto at = findEntry (r);

        if (at == entries.end() || at->refreshable != r || ! at->live)
            return -1;

        // Entries are marked and dropped in bulk: removing many widgets one by one (a view
        // closing) would otherwise move the whole list for each of them.
        const int id = at->id;
        at->live = false;
        ++deadEntries;

        if (auto byId = findId (id); byId != idToRefreshable.end() && byId->first == id)
        {
            byId->second = nullptr;
            ++deadIds;
        }

        compact();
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
        const auto at = findEntry (const_cast<R*> (r));
        return at != entries.end() && at->refreshable == r && at->live ? at->id : -1;
    }

    R* findById (int id) const
    {
        const auto at = findId (id);
        return at != idToRefreshable.end() && at->first == id ? at->second : nullptr;
    }

    bool isRegistered (const R* r) const { return getId (r) >= 0; }
    int getNumRegistered() const noexcept { return (int) entries.size() - deadEntries; }
    bool isRefreshing() const noexcept { return refreshing; }
    double getElapsedTime() const noexcept { return frameTime - startTime; }

    /** One frame: refreshes the dirty refreshables, then applies the deferred changes.
        started and finished are told the elapsed times; stopTimer gets the id of every
        refreshable removed. Answers how many were refreshed that had asked for it (the
        continuous ones, refreshed on every pass, are not counted). */
    template <class Started, class Finished, class StopTimer>
    int runPass (Started&& started, Finished&& finished, StopTimer&& stopTimer)
    {
        int refreshed = 0;
        refreshing = true;
        passThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_release);

        const double now = readClock();

        if (startTime == 0.0)
            startTime = now;

        frameTime = now;
        const double elapsed = frameTime - startTime;
        started (elapsed);

        const auto count = entries.size();

        for (size_t i = 0; i < count && i < entries.size(); ++i)
        {
            if (! entries[i].live)
                continue;

            R* r = entries[i].refreshable;

            if (! r->dirty.load (std::memory_order_relaxed) || contains (pendingRemovals, r))
                continue;

            if (elapsed > r->lastRefresh)
            {
                r->refresh (elapsed);
                r->lastRefresh = elapsed;
                refreshed += r->continuous ? 0 : 1;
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

        return refreshed;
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
    struct Entry
    {
        R* refreshable;
        int id;
        bool live;
    };

    using Entries = std::vector<Entry>;
    using Ids = std::vector<std::pair<int, R*>>;

    typename Entries::iterator findEntry (R* r)
    {
        return std::lower_bound (entries.begin(), entries.end(), r,
                                 [] (const Entry& e, R* v) { return std::less<R*>() (e.refreshable, v); });
    }

    typename Entries::const_iterator findEntry (R* r) const
    {
        return std::lower_bound (entries.begin(), entries.end(), r,
                                 [] (const Entry& e, R* v) { return std::less<R*>() (e.refreshable, v); });
    }

    typename Ids::iterator findId (int id)
    {
        return std::lower_bound (idToRefreshable.begin(), idToRefreshable.end(), id,
                                 [] (const std::pair<int, R*>& e, int v) { return e.first < v; });
    }

    typename Ids::const_iterator findId (int id) const
    {
        return std::lower_bound (idToRefreshable.begin(), idToRefreshable.end(), id,
                                 [] (const std::pair<int, R*>& e, int v) { return e.first < v; });
    }

    // Only outside a pass, which walks the entries by index.
    void compact()
    {
        if (deadEntries > 32 && deadEntries * 2 > (int) entries.size())
        {
            entries.erase (std::remove_if (entries.begin(), entries.end(), [] (const Entry& e) { return ! e.live; }), entries.end());
            deadEntries = 0;
        }

        if (deadIds > 32 && deadIds * 2 > (int) idToRefreshable.size())
        {
            idToRefreshable.erase (std::remove_if (idToRefreshable.begin(), idToRefreshable.end(),
                                                   [] (const std::pair<int, R*>& e) { return e.second == nullptr; }),
                                   idToRefreshable.end());
            deadIds = 0;
        }
    }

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
    // Sorted by pointer: membership and the pass order. Removed entries stay, marked, until
    // compaction; likewise the id list keeps null pointers for removed ids.
    Entries entries;
    int deadEntries = 0;
    std::vector<R*> pendingAdditions, pendingRemovals;
    int nextId = 0;
    Ids idToRefreshable;
    int deadIds = 0;
    Clock clock;
};

} // namespace vice
