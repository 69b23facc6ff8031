#pragma once

#include "core/Realtime.h"

namespace audio
{

// Linear gain ramps on raw sample rows, stepped as JUCE's AudioBuffer::applyGainRamp steps them:
// sample i of n gets from + (to - from) x i / n, so the last sample stops one step short of
// `to`, which the next block starts from.

inline void applyGainRamp (float* samples, int count, float from, float to) ZINDO_REALTIME
{
    if (count <= 0)
        return;
    const float step = (to - from) / static_cast<float> (count);
    float gain = from;
    for (int i = 0; i < count; ++i)
    {
        samples[i] *= gain;
        gain += step;
    }
}

/** destination += source x the ramped gain. */
inline void addWithGainRamp (float* destination, const float* source, int count, float from, float to) ZINDO_REALTIME
{
    if (count <= 0)
        return;
    const float step = (to - from) / static_cast<float> (count);
    float gain = from;
    for (int i = 0; i < count; ++i)
    {
        destination[i] += source[i] * gain;
        gain += step;
    }
}

} // namespace audio
