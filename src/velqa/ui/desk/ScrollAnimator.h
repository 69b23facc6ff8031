#pragma once

#include <algorithm>
#include <cmath>

namespace velqa
{

/** The phase of a looping scroll: where it starts (time in ms, position 0 to 1), an offset,
    and how many cycles it turns per second. A plain value; all zero when made. */
struct ScrollAnimator
{
    double startTime = 0.0;
    double startPosition = 0.0;
    double positionOffset = 0.0;
    double cyclesPerSecond = 0.0;

    /** The position, 0 to 1, at a time in ms: the start position before the start time or while
        the rate is 0, else where the loop stands after the time since the start. */
    double positionAt (double timeMs) const noexcept
    {
        if (timeMs < startTime || cyclesPerSecond == 0.0)
            return startPosition;

        const auto period = 1000.0 / cyclesPerSecond;
        auto phase = std::fmod ((startPosition + positionOffset) * period + (timeMs - startTime), period);

        if (phase < 0.0)
            phase += period;

        return std::clamp (phase / period, 0.0, 1.0);
    }
};

} // namespace velqa
