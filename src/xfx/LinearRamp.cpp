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
    const auto samples = static_cast<std::int32_t> (samplesPerMs * ms);
    length = samples > 0 ? samples : 1;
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
