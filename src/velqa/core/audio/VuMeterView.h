#pragma once

namespace velqa
{

/** What a VU meter processor updates: a meter display. Both calls come from the audio thread,
    so a view only stores the values (atomics) and repaints on the message thread. */
class VuMeterView
{
public:
    virtual ~VuMeterView() = default;

    /** Whether the view shows at all; a hidden view is not updated. */
    virtual bool isMeterVisible() const noexcept = 0;

    /** One channel's values: level and held peak (linear), the part of the peak hold left
        (1 just caught, 0 expired) and the clip indication. */
    virtual void meterChanged (int channel, float level, float peak, float remainingHold, bool clip) noexcept = 0;
};

} // namespace velqa
