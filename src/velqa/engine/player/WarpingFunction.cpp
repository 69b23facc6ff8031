#include "velqa/engine/player/WarpingFunction.h"

#include <cmath>

namespace velqa
{

namespace
{
WarpingParameters split (float speed, float stretch, float resample) noexcept
{
    WarpingParameters p;
    p.speed = speed;
    p.stretchRatio = stretch;
    p.resampleRatio = resample;
    return p;
}

// Constant-initialised, so that the audio thread never meets a guarded first use.
constinit const ResampleWarpingFunction resampleFunction;
constinit const StretchWarpingFunction stretchFunction;
// 1 + 2/3 as the sum comes out in doubles: one unit below the double nearest to 5/3.
constinit const HybridWarpingFunction hybridFunction (1.0 / 3.0, 2.0 / 3.0, 4.0 / 3.0, 1.0 + 2.0 / 3.0);
} // namespace

WarpingParameters ResampleWarpingFunction::compute (float speed) const noexcept
{
    return split (speed, 1.0f, speed);
}

WarpingParameters StretchWarpingFunction::compute (float speed) const noexcept
{
    if (speed < minimum)
        return split (speed, minimum, speed / minimum);
    if (speed > maximum)
        return split (speed, maximum, speed / maximum);
    return split (speed, speed, 1.0f);
}

WarpingParameters HybridWarpingFunction::compute (float speed) const noexcept
{
    const double x = speed;
    if (x < a || x > d)
        return split (speed, 1.0f, speed);
    if (x >= b && x <= c)
        return split (speed, speed, 1.0f);

    const double resample = x < b ? lowSlope * x + lowIntercept : highSlope * x + highIntercept;
    return split (speed, static_cast<float> (x / resample), static_cast<float> (resample));
}

MultiWarpingFunction::MultiWarpingFunction() noexcept : selected (&shared (0)) {}

void MultiWarpingFunction::select (int mode) noexcept
{
    selected = &shared (mode);
}

WarpingParameters MultiWarpingFunction::compute (float speed) const noexcept
{
    if (! std::signbit (speed))
        return selected->compute (speed);

    auto p = selected->compute (-speed);
    p.reversed = true;
    return p;
}

const WarpingFunction& MultiWarpingFunction::shared (int mode) noexcept
{
    if (mode == 0)
        return resampleFunction;
    if (mode == 1)
        return stretchFunction;
    return hybridFunction;
}

} // namespace velqa
