#include "velqa/engine/player/ExternalSpeedStabiliser.h"

#include <cmath>

namespace velqa
{

void ExternalSpeedStabiliser::push (double speed) noexcept ZINDO_REALTIME
{
    if (count == length)
        sum -= values[static_cast<std::size_t> (next)];
    else
        ++count;
    values[static_cast<std::size_t> (next)] = speed;
    sum += speed;
    next = (next + 1) % length;
}

void ExternalSpeedStabiliser::clear() noexcept ZINDO_REALTIME
{
    count = next = 0;
    sum = 0.0;
}

double ExternalSpeedStabiliser::stabilise (double speed) noexcept ZINDO_REALTIME
{
    if (! std::isfinite (speed))
        speed = 0.0;

    // A measure that leaves the band is a real change of speed (a hand on the record, a
    // needle drop): the run starts again from it rather than dragging the old mean along.
    const double before = mean();
    if (count > 0 && std::abs (speed - before) > tolerance * std::abs (before))
        clear();
    push (speed);
    const double steady = count > 1 ? mean() : speed;
    return std::round (steady * 1000.0) / 1000.0;
}

} // namespace velqa
