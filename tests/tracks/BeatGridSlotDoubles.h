#pragma once

// Test doubles of a deck's beat-grid holder and of its deferred deleter, written from the
// protocol the grids' in-use count serves, so that the protocol can be exercised before the
// decks exist.

#include "tracks/BeatGridBase.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace zindo::test
{

/** Deletes retired grids on the message thread once nobody uses them (in-use count 0 or
    less). A timer runs while more than one grid is held. */
class TestBeatGridTrasher : private juce::Timer
{
public:
    explicit TestBeatGridTrasher (int intervalMs = 1000) : interval (intervalMs) {}

    /** A last pass; grids still in use then are left alone. */
    ~TestBeatGridTrasher() override
    {
        stopTimer();
        deleteUnused();
    }

    /** Takes over a retired (or about to be published) grid. Message thread. */
    void add (tracks::BeatGridBase* grid)
    {
        held.push_back (grid);
        if (! isTimerRunning() && held.size() > 1)
            startTimer (interval);
    }

    /** One tick, as the timer gives it. */
    void tick() { timerCallback(); }

    size_t getNumHeld() const { return held.size(); }
    bool isRunning() const { return isTimerRunning(); }

private:
    void timerCallback() override
    {
        deleteUnused();
        if (held.size() <= 1)
            stopTimer();
    }

    void deleteUnused()
    {
        const auto unused = std::stable_partition (held.begin(), held.end(),
                                                   [] (auto* grid) { return grid->getInUseCount() > 0; });
        for (auto it = unused; it != held.end(); ++it)
            delete *it;
        held.erase (unused, held.end());
    }

    int interval;
    std::vector<tracks::BeatGridBase*> held;
};

/** A deck's current and pending grid. The message thread installs; the audio thread takes
    the pending grid over and reads the current one. */
class TestBeatGridSlot
{
public:
    explicit TestBeatGridSlot (TestBeatGridTrasher& trasherToUse) : trasher (trasherToUse) {}

    /** Drops the slot's holds; both threads must have stopped. */
    ~TestBeatGridSlot()
    {
        if (auto* grid = pending.exchange (nullptr))
            grid->release();
        if (auto* grid = current.exchange (nullptr))
            grid->release();
    }

    /** Message thread: a held clone goes to the trasher at once and becomes the pending grid;
        a pending grid the audio thread has not taken is taken back. */
    void install (const tracks::BeatGridBase& grid)
    {
        auto copy = grid.clone();
        copy->acquire();
        auto* published = copy.release();
        trasher.add (published);
        if (auto* notTaken = pending.exchange (published, std::memory_order_acq_rel))
            notTaken->release();
    }

    /** Audio thread, at the start of a block. */
    void takeOverPending() noexcept ZINDO_REALTIME
    {
        if (auto* grid = pending.exchange (nullptr, std::memory_order_acq_rel))
            if (auto* replaced = current.exchange (grid, std::memory_order_acq_rel))
                replaced->release();
    }

    /** Audio thread: the current grid, acquired (or null); release it after use. */
    tracks::BeatGridBase* acquireCurrent() noexcept ZINDO_REALTIME
    {
        auto* grid = current.load (std::memory_order_acquire);
        if (grid != nullptr)
            grid->acquire();
        return grid;
    }

private:
    TestBeatGridTrasher& trasher;
    std::atomic<tracks::BeatGridBase*> pending { nullptr };
    std::atomic<tracks::BeatGridBase*> current { nullptr };
};

} // namespace zindo::test
