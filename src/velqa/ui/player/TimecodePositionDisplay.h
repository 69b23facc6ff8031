#pragma once

namespace velqa
{

/** What the position display of a deck shows of its timecode side, once per decoded block
    (the deck panel's state): the platter angle (the last record's position modulo 1800 ms, as
    degrees 0 to 360), the remaining part of the medium (1 - position / length, 0 to 1), off the
    medium (a record of the block was off it), the leaving step (the steps from the block's first
    off-and-stopped record on; 0 when a record was plainly off) and the end warning (the last
    record near the end, or a record off the medium). All zero when the device stops. */
struct TimecodeDisplayReport
{
    float angle = 0.0f;          // degrees, 0 to 360
    float progress = 0.0f;       // 0 to 1
    bool browsing = false;       // off the medium
    double browseAmount = 0.0;   // leaving step
    bool end = false;            // end warning

    bool operator== (const TimecodeDisplayReport& other) const noexcept
    {
        return angle == other.angle && progress == other.progress && browsing == other.browsing
            && browseAmount == other.browseAmount && end == other.end;
    }
};

using DeckPanelState = TimecodeDisplayReport;

/** The position display of a deck view, as the control media manager drives it. setReport
    comes from the audio thread: a display stores the report (atomically) and repaints from the
    message thread when it differs from the stored one; the other calls come from the message
    thread. */
class TimecodePositionDisplay
{
public:
    virtual ~TimecodePositionDisplay() = default;

    /** Called with 1 when the display is attached to a side. */
    virtual void setAttached (int attached) = 0;

    virtual void setReport (const TimecodeDisplayReport& report) noexcept = 0;

    /** 1 on, 0 off. */
    virtual void setRunning (int running) = 0;
};

} // namespace velqa
