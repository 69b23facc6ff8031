#pragma once

#include "core/Realtime.h"

namespace velqa
{

/** What a turntable shows of its side's timecode, once per decoded block: the deck panel's
    state of the block (the same five values as DeckPanelState). */
struct TurntableTimecodeState
{
    /** Degrees, 0 up to 360: one turn per 1800 ms of the last record's position. */
    float angle = 0.0f;
    /** The share of the record still ahead of the needle, 1 to 0. */
    float remaining = 0.0f;
    /** Off the medium: a record of the block was off it. */
    bool firstFlag = false;
    /** The leaving step: the steps from the block's first off-and-stopped record on, 0 when a
        record was plainly off. */
    float thirdValue = 0.0f;
    /** The end warning: the last record near the end, or a record off the medium. */
    bool secondFlag = false;

    bool operator== (const TurntableTimecodeState& other) const noexcept
    {
        return angle == other.angle && remaining == other.remaining && firstFlag == other.firstFlag
            && thirdValue == other.thirdValue && secondFlag == other.secondFlag;
    }
};

/** A side's turntable as the control media manager drives it. setTimecodeState comes from the
    audio device thread and only copies; the other calls come from the message thread, or (for
    setRunning) from the device's prepare and release. A view registered with the manager is
    unregistered before it goes: once the unregistering returns, the audio thread no longer
    reaches it. */
class TurntableTimecodeView
{
public:
    virtual ~TurntableTimecodeView() = default;

    virtual void setTimecodeState (const TurntableTimecodeState& state) noexcept ZINDO_REALTIME = 0;
    /** 1 while the control media plays, 0 after. */
    virtual void setRunning (int running) = 0;
    /** The view became its side's turntable: it shows itself. Message thread. */
    virtual void showTurntable() = 0;
};

} // namespace velqa
