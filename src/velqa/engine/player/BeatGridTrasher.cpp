#include "velqa/engine/player/BeatGridTrasher.h"

#include "tracks/BeatGridBase.h"

#include <algorithm>

namespace velqa
{

BeatGridTrasher::BeatGridTrasher (int threshold) : keepThreshold (threshold)
{
    // The audio thread cannot start a timer (JUCE locks and signals its timer thread): it
    // raises the park watch's flag, and the message thread starts the ticks.
    grids.reserve (slotCount);
}

BeatGridTrasher::~BeatGridTrasher()
{
    stopTimer();
    takeParked();
    for (auto* grid : grids)
        if (grid->getInUseCount() <= 0)
            delete grid;
    grids.clear();
}

bool BeatGridTrasher::add (tracks::BeatGridBase* grid) noexcept ZINDO_REALTIME
{
    if (grid == nullptr)
        return true;
    for (auto& slot : parked)
    {
        tracks::BeatGridBase* expected = nullptr;
        if (slot.compare_exchange_strong (expected, grid, std::memory_order_acq_rel))
        {
            parkWatch.triggerAsyncUpdate();
            return true;
        }
    }
    return false;
}

void BeatGridTrasher::ParkWatch::handleAsyncUpdate()
{
    if (! trasher.isTimerRunning())
        trasher.startTimer (periodMs);
}

void BeatGridTrasher::timerCallback()
{
    collect();

    // Nothing waits to be deleted: the next park starts the ticks again.
    if (! deleting)
        stopTimer();
}

void BeatGridTrasher::takeParked()
{
    for (auto& slot : parked)
        if (auto* grid = slot.exchange (nullptr, std::memory_order_acq_rel))
            grids.push_back (grid);
}

int BeatGridTrasher::getNumHeld() const
{
    int parkedCount = 0;
    for (auto& slot : parked)
        parkedCount += slot.load (std::memory_order_acquire) != nullptr ? 1 : 0;
    return static_cast<int> (grids.size()) + parkedCount;
}

void BeatGridTrasher::collect()
{
    takeParked();
    if (! deleting && static_cast<int> (grids.size()) > keepThreshold)
        deleting = true;
    if (! deleting)
        return;

    grids.erase (std::remove_if (grids.begin(), grids.end(),
                                 [] (tracks::BeatGridBase* grid)
                                 {
                                     if (grid->getInUseCount() > 0)
                                         return false;
                                     delete grid;
                                     return true;
                                 }),
                 grids.end());

    if (static_cast<int> (grids.size()) <= keepThreshold)
        deleting = false;
}

} // namespace velqa
