#include "xfx/LinearRamp.h"

namespace xfx
{

void LinearRamp::init (float value) noexcept
{
    current = target = value;
    remaining = 0;
    length = 1;
    increment = 0.0f;
    sampleRate = 1.0f;
}

void LinearRamp::setRampTime (float ms) noexcept
{
    const float samplesPerMs = static_cast<float> (sampleRate * 0.001);
    const float samples = samplesPerMs * ms;

    // A NaN, huge or negative time would make the cast below undefined: the length stays
    // within what an int holds (a float cannot hold INT32_MAX itself, so the bound is below it).
    constexpr float longest = 2147483520.0f;
    if (! (samples >= 1.0f))
        length = 1;
    else if (samples >= longest)
        length = static_cast<std::int32_t> (longest);
    else
        length = static_cast<std::int32_t> (samples);
}

void LinearRamp::setRampLength (int samples) noexcept
{
    length = samples > 0 ? samples : 1;
}

void LinearRamp::setTarget (float value) ZINDO_REALTIME
{
    if (value == target)
        return;
    target = value;
    increment = (target - current) / static_cast<float> (length);
    remaining = length;
}

void LinearRamp::jumpTo (float value) ZINDO_REALTIME
{
    remaining = 0;
    increment = 0.0f;
    current = target = value;
}

float LinearRamp::next() ZINDO_REALTIME
{
    if (current != target)
    {
        --remaining;
        current += increment;
        // Land exactly on the target: the float steps rarely add up to it.
        if (remaining <= 0)
        {
            increment = 0.0f;
            current = target;
        }
    }
    return current;
}

} // namespace xfx
