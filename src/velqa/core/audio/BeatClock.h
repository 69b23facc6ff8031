#pragma once

#include "core/Notifier.h"
#include "core/Realtime.h"

#include <cstdint>

namespace velqa
{

class BeatClock;

/** Hears a clock's tempo, position and reference changes, on the message thread. */
class BeatClockListener
{
public:
    virtual ~BeatClockListener() = default;

    virtual void tempoChanged (BeatClock* clock, int ownerId) = 0;
    virtual void positionChanged (BeatClock* clock, int ownerId, double a, double b) = 0;
    virtual void referenceChanged (BeatClock*, int) {}
    /** The clock started (true) or stopped (false). */
    virtual void runningChanged (BeatClock*, int, bool) {}
};

/** The tempo-and-phase face of everything in the engine that keeps a beat: a deck, a sampler,
    the master that follows one of them. It answers tempo and grid questions and can align
    itself to another clock.

    Beat units: 0 = 1/8 beat, 1 = 1/4, 2 = 1/2, 3 = 1 beat, 4 = 2 beats, 5 = 4 beats (a bar),
    6 = 16 beats (a cycle); any other unit counts as one beat. Grid distances are in
    milliseconds, measured from the clock's current position moved by `offsetMs`: the previous
    grid point lies at a distance <= 0, the next one at a distance > 0.

    The queries and syncTo run on the audio thread (sync requests, the master's forwarding) and
    on the message thread (views); they read plain fields of the owner and stay real-time safe.
    Listeners are added, removed and notified on the message thread. Not copyable. */
class BeatClock : public core::Notifier<BeatClock, BeatClockListener>
{
public:
    /** Owner ids carried by notifications besides a deck's number. */
    static constexpr int firstSamplerOwner = 16;
    static constexpr int secondSamplerOwner = 32;
    static constexpr int masterOwner = 255;

    static constexpr int cycleUnit = 6;

    ~BeatClock() override = default;

    virtual double getPreviousGridDistance (int unit, double offsetMs) const ZINDO_REALTIME = 0;
    virtual double getNextGridDistance (int unit, double offsetMs) const ZINDO_REALTIME = 0;
    /** The one of the two with the smaller magnitude. */
    virtual double getNearestGridDistance (int unit, double offsetMs) const ZINDO_REALTIME = 0;
    /** playing false: the tempo that spaces the grid (unit lengths); true: the tempo the clock
        plays at now (tempo matching). */
    virtual double getBpm (bool playing) const ZINDO_REALTIME = 0;
    virtual bool isRunning() const ZINDO_REALTIME = 0;
    /** Whether the clock can serve as a sync reference now. */
    virtual bool isSyncSource() const ZINDO_REALTIME = 0;
    /** Aligns this clock to the reference; answers whether it changed anything. A clock that
        cannot follow answers false. */
    virtual bool syncTo (BeatClock* reference, bool tempoOnly, int unit, bool fromSession,
                         bool withPhase) ZINDO_REALTIME;
    virtual bool isReversed() const ZINDO_REALTIME;

    /** The length of a unit in ms at the grid tempo; 0 when the tempo is not a valid number. */
    double getUnitLength (int unit) const ZINDO_REALTIME;

    /** The unit's length in beats (1 for a unit outside 0..6). */
    static double getUnitBeats (int unit) noexcept ZINDO_REALTIME;

    /** The length of a unit in ms at a tempo; 0 for a tempo that is not a positive number. */
    static double unitLengthAt (double bpm, int unit) noexcept ZINDO_REALTIME;

    // Message thread.
    void notifyTempoChanged (int ownerId);
    void notifyPositionChanged (int ownerId, double a, double b);
    void notifyReferenceChanged (int ownerId);
    void notifyRunningChanged (int ownerId, bool running);
};

} // namespace velqa
