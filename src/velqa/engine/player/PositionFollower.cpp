#include "velqa/engine/player/PositionFollower.h"

#include <algorithm>
#include <cmath>

namespace velqa
{

namespace
{
constexpr double oneSampleMs = 0.022675736961451247; // at 44.1 kHz
constexpr double maxSpeed = 20.0;
} // namespace

void PositionFollower::start (double target, std::uint8_t key1, std::uint8_t key2) noexcept ZINDO_REALTIME
{
    offsetMs = 0.0;
    following = true;
    targetMs = target;
    firstKey = key1;
    secondKey = key2;
}

void PositionFollower::stop() noexcept ZINDO_REALTIME
{
    following = false;
    offsetMs = 0.0;
    targetMs = 0.0;
}

double PositionFollower::catchUpSpeed (double currentMs, double blockMs) noexcept ZINDO_REALTIME
{
    targetMs = std::clamp (targetMs + offsetMs, rangeStartMs, rangeStartMs + std::max (0.0, rangeLengthMs));
    offsetMs = 0.0;

    const double distance = targetMs - currentMs;
    if (std::abs (distance) <= oneSampleMs || ! (blockMs > 0.0))
        return 0.0;
    return std::clamp (distance / blockMs, -maxSpeed, maxSpeed);
}

} // namespace velqa
