#pragma once

#include "core/Realtime.h"

#include <cstdint>

namespace xfx
{

/** A per-sample parameter ramp: a new target is approached in equal steps over the ramp
    length, one step per call of next; after exactly that many calls the value is the target.
    A target equal to the current one does not restart the ramp.

    A plain value owned by one processor; next, setTarget and jumpTo are real-time safe. */
class LinearRamp
{
public:
    /** Current and target become value, with no ramp running, length 1 and sample rate 1. */
    void init (float value) noexcept;

    void setSampleRate (double rate) noexcept { sampleRate = static_cast<float> (rate); }

    /** Length = sample rate x 0.001 (as a float) x ms, truncated; at least 1, and at most
        2147483520 samples. A NaN time gives 1. */
    void setRampTime (float ms) noexcept;

    /** Length in samples; at least 1. */
    void setRampLength (int samples) noexcept;

    void setTarget (float value) ZINDO_REALTIME;
    void jumpTo (float value) ZINDO_REALTIME;
    float next() ZINDO_REALTIME;

    float getCurrent() const noexcept { return current; }
    float getTarget() const noexcept { return target; }
    std::int32_t getLength() const noexcept { return length; }
    std::int32_t getRemaining() const noexcept { return remaining; }

private:
    std::int32_t remaining = 0;
    std::int32_t length = 1;
    float sampleRate = 1.0f;
    float current = 0.0f;
    float target = 0.0f;
    float increment = 0.0f;
};

} // namespace xfx
