#pragma once

namespace velqa
{

/** Hears a timecode side's decoded speed once per decoded block, on the audio thread: it
    stores the value and must not block or allocate. */
class TimecodeSpeedListener
{
public:
    virtual ~TimecodeSpeedListener() = default;
    virtual void timecodeSpeedChanged (double speed) noexcept = 0;
};

} // namespace velqa
