#pragma once

#include "core/Realtime.h"

namespace velqa
{

class BeatClock;
class QuantizeCountdown;
class QuantizedActionTarget;

/** Holds one action (a jump, a jump and start, a loop, reverse on or off) until the next
    boundary of a beat unit of a clock, then performs it on its target with how late it runs.

    A request arriving just after a boundary (less than 10 ms, or less than an eighth of the
    unit) runs at once, so that a button pressed a hair late still lands on the beat; a later one
    waits for the next boundary. Reverse always waits. A new request replaces the pending one.

    Audio thread only: requests, schedule and performNow run inside the owner's block.
    Not copyable. */
class QuantizedActionQueue
{
public:
    /** Beat units as a BeatClock counts them; `idle` means nothing pending. */
    static constexpr int idle = 8;

    enum class Kind
    {
        none,
        jump,
        jumpAndStart,
        loop,
        reverseOn,
        reverseOff
    };

    explicit QuantizedActionQueue (QuantizedActionTarget& target) noexcept : target (target) {}
    QuantizedActionQueue (const QuantizedActionQueue&) = delete;
    QuantizedActionQueue& operator= (const QuantizedActionQueue&) = delete;

    /** Each returns true when the request differs from the one pending before (unit, position,
        beat offset or whether it must wait), so that the owner restarts its countdown. */
    bool requestJump (int resolution, double positionMs, double beatOffset, BeatClock* clock) noexcept ZINDO_REALTIME;
    bool requestJumpAndStart (int resolution, double positionMs, double beatOffset, BeatClock* clock) noexcept ZINDO_REALTIME;
    bool requestLoop (int resolution, double positionMs, double beatOffset, BeatClock* clock) noexcept ZINDO_REALTIME;
    bool requestReverseOn (int resolution, double positionMs, double beatOffset, BeatClock* clock) noexcept ZINDO_REALTIME;
    bool requestReverseOff (int resolution, double positionMs, double beatOffset, BeatClock* clock) noexcept ZINDO_REALTIME;

    bool isPending() const noexcept { return perform != Kind::none; }
    bool isPendingJump() const noexcept { return perform == Kind::jump; }
    bool isPendingJumpAndStart() const noexcept { return perform == Kind::jumpAndStart; }
    bool isPendingLoop() const noexcept { return perform == Kind::loop; }
    bool isPendingReverse() const noexcept { return perform == Kind::reverseOn || perform == Kind::reverseOff; }
    Kind getPending() const noexcept { return perform; }
    int getResolution() const noexcept { return resolution; }
    double getPosition() const noexcept { return position; }
    double getLateness() const noexcept { return lateness; }

    void clear() noexcept ZINDO_REALTIME;

    /** Performs the pending action, if any, with the lateness last worked out, and goes idle. */
    void performNow() ZINDO_REALTIME;

    /** Once per block: performs the pending action now when the play position has just passed a
        boundary of its unit (or the clock is stopped), else starts the countdown to the next
        boundary. clock may be null for the clock of the last request. */
    void schedule (BeatClock* clock, QuantizeCountdown& countdown) ZINDO_REALTIME;

private:
    bool request (Kind kind, int resolution, double positionMs, double beatOffset, BeatClock* clock,
                  bool mustWait) noexcept ZINDO_REALTIME;

    QuantizedActionTarget& target;
    Kind perform = Kind::none;
    int resolution = idle;
    double position = 0.0;
    double beatOffset = 0.0;
    double lateness = 0.0;
    bool forceWait = false;
    BeatClock* clock = nullptr;
};

} // namespace velqa
