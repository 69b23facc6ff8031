#pragma once

#include "core/Realtime.h"

#include <cmath>

namespace velqa
{

/** What a deck's loop controller asks of the deck engine in one go: the loop region to set on
    the media source, whether to engage or release it, and an optional jump. The message thread
    hands it over whole (PlayerAudioProcessor::setLoopCommand); the next block takes it whole.
    A plain value. */
struct LoopCommand
{
    /** The beat resolution of a jump that does not wait for the grid. */
    static constexpr int notQuantized = 8;

    double start = 0.0;          // region, ms
    double length = 0.0;         // ms
    bool activate = false;       // engage the media loop; false releases it
    bool jump = false;           // seek to jumpPosition once applied
    double jumpPosition = 0.0;   // ms
    bool keepPhase = false;      // a position already past the loop jumps back into it in phase
    double phaseLength = 0.0;    // ms, the unit of that phase
    int resolution = notQuantized;
    bool slipJump = false;       // the jump is a slip jump, and engaging starts no loop slip

    double getEnd() const noexcept { return start + length; }

    /** With keepPhase, a play position that already lies past the loop in the direction of play
        (at or after its end forward, at or before its start in reverse) turns into a jump back
        into the loop at the same phase in units of phaseLength: the jump lands as far after the
        start (before the end in reverse) as the position lies past the loop, modulo the phase
        unit. Without a positive phase unit the jump lands on the start (the end in reverse). */
    void keepPhaseFrom (double positionMs, bool reversed) noexcept ZINDO_REALTIME
    {
        if (! keepPhase)
            return;

        if (! reversed && positionMs >= getEnd())
        {
            jumpPosition = start + phaseOf (positionMs - getEnd());
            jump = true;
        }
        else if (reversed && positionMs <= start)
        {
            jumpPosition = getEnd() - phaseOf (start - positionMs);
            jump = true;
        }
    }

private:
    double phaseOf (double distanceMs) const noexcept ZINDO_REALTIME
    {
        // fmod by 0 (or by a unit that is not a number) would send the deck to no position at all.
        return phaseLength > 0.0 ? std::fmod (distanceMs, phaseLength) : 0.0;
    }
};

} // namespace velqa
