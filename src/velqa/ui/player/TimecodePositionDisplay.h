#pragma once

namespace velqa
{

/** What the position display of a deck shows of its timecode side, once per decoded block. */
struct TimecodeDisplayReport
{
    float angle = 0.0f;          // degrees, 0 to 360
    float progress = 0.0f;       // 0 to 1
    bool browsing = false;
    double browseAmount = 0.0;
    bool end = false;

    bool operator== (const TimecodeDisplayReport& other) const noexcept
    {
        return angle == other.angle && progress == other.progress && browsing == other.browsing
            && browseAmount == other.browseAmount && end == other.end;
    }
};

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
