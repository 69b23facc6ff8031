#pragma once

#include "core/PolledAsyncUpdater.h"
#include "core/Realtime.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <vector>

namespace tracks
{
class BeatGridBase;
}

namespace velqa
{

/** Deletes the beat grids a deck has replaced, on the message thread, once nothing uses them
    any more (their in-use count has dropped to 0), so that the audio thread never frees a grid
    and never sees one freed under it.

    add runs on the audio thread (or on the message thread while no audio runs; more than one
    thread may add): it only parks the grid in a fixed slot and raises a flag of the shared
    message-thread poll. A timer on the message thread, ticking every second from the first
    park it hears of, takes the parked grids over and deletes the unused ones as soon as more
    than `keepThreshold` grids are held, until `keepThreshold` or fewer remain; it stops when
    nothing is left to delete, so that an idle deck costs no wake-ups. The destructor (message thread) deletes every unused grid and forgets the others.
    Not copyable. */
class BeatGridTrasher : private juce::Timer
{
public:
    static constexpr int periodMs = 1000;
    static constexpr int slotCount = 64;

    /** Message thread. */
    explicit BeatGridTrasher (int keepThreshold = 1);
    ~BeatGridTrasher() override;

    BeatGridTrasher (const BeatGridTrasher&) = delete;
    BeatGridTrasher& operator= (const BeatGridTrasher&) = delete;

    /** Takes the grid for deletion once unused. False (and the grid is left alone, never freed)
        only when the message thread has not emptied the slots for a long while and all are
        taken. */
    bool add (tracks::BeatGridBase* grid) noexcept ZINDO_REALTIME;

    /** Message thread: the grids held, parked ones included. */
    int getNumHeld() const;

    /** Message thread: what the timer does each second. */
    void collect();

private:
    /** Starts the ticks when the audio thread parked a grid. */
    struct ParkWatch final : core::PolledAsyncUpdater
    {
        explicit ParkWatch (BeatGridTrasher& t) : trasher (t) {}
        void handleAsyncUpdate() override;
        BeatGridTrasher& trasher;
    };

    void timerCallback() override;
    void takeParked();

    std::array<std::atomic<tracks::BeatGridBase*>, slotCount> parked {};
    std::vector<tracks::BeatGridBase*> grids;
    int keepThreshold;
    bool deleting = false;
    ParkWatch parkWatch { *this };
};

} // namespace velqa
