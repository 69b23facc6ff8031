#include "velqa/engine/player/Scratch.h"

#include <cmath>
#include <limits>

namespace velqa
{

float Scratch::linearShape (float progress) noexcept ZINDO_REALTIME
{
    return progress < 0.0f ? 0.0f : (progress > 1.0f ? 1.0f : progress);
}

void Scratch::setSpeed (float target, float ms) noexcept ZINDO_REALTIME
{
    // The resampler only plays forwards (direction is handled below it); a negative or
    // unreadable speed stands still rather than breaking the chunk arithmetic.
    const float limited = target > 0.0f ? (target < maxSpeed ? target : maxSpeed) : 0.0f;
    targetSpeed = limited;
    rampCounter = 0;
    rampMs = ms;
    if (std::abs (ms) <= std::numeric_limits<float>::epsilon())
        startSpeed = currentSpeed = limited;
    else
        startSpeed = currentSpeed;
}

void Scratch::advanceRamp (int n) noexcept ZINDO_REALTIME
{
    previousSpeed = currentSpeed;
    if (targetSpeed == startSpeed)
    {
        rampCounter = 0;
        return;
    }

    const float length = std::round (static_cast<float> (rampSampleRate) * rampMs / 1000.0f);
    if (static_cast<float> (rampCounter) < length)
    {
        const float progress = static_cast<float> (n) == length
                                   ? 1.0f
                                   : static_cast<float> (rampCounter) / (length - static_cast<float> (n));
        currentSpeed = startSpeed + rampShape (progress) * (targetSpeed - startSpeed);
        rampCounter += n;
    }
    else
    {
        currentSpeed = startSpeed = targetSpeed;
        rampCounter = 0;
    }
}

} // namespace velqa
