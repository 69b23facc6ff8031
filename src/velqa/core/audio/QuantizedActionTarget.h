#pragma once

#include "core/Realtime.h"

namespace velqa
{

/** What a quantized action queue acts on when a pending action falls due: a deck or a sampler
    slot. The actions run on the audio thread, inside the owner's block, and must stay
    real-time safe.

    The owner may also register a source of loop adjustments (a function with its user data and
    a tag) that its controller reads while the user drags a loop end. */
class QuantizedActionTarget
{
public:
    /** A distance in ms to move the adjusted loop end by (0 for none). */
    using LoopAdjustSource = double (*) (void* userData, int tag);

    virtual ~QuantizedActionTarget() = default;

    /** Jumps to the position; the action runs latenessMs after the beat it waited for. */
    virtual void jumpTo (double positionMs, double latenessMs) ZINDO_REALTIME = 0;
    virtual void start() ZINDO_REALTIME = 0;
    /** Engages the loop command waiting for this beat; nothing by default. */
    virtual void applyPendingLoop (double, double) ZINDO_REALTIME {}
    /** Switches reverse play on or off; nothing by default. */
    virtual void setReverse (bool) ZINDO_REALTIME {}

    void setLoopAdjustSource (LoopAdjustSource source, void* userData, int tag) noexcept
    {
        loopAdjustSource = source;
        loopAdjustUserData = userData;
        loopAdjustTag = tag;
    }

    /** The registered source's distance, 0 without one. Called on the audio thread: the source
        must be real-time safe. */
    double getLoopAdjustDistance() const
    {
        return loopAdjustSource != nullptr ? loopAdjustSource (loopAdjustUserData, loopAdjustTag) : 0.0;
    }

private:
    LoopAdjustSource loopAdjustSource = nullptr;
    void* loopAdjustUserData = nullptr;
    int loopAdjustTag = 0;
};

} // namespace velqa
