#include "velqa/engine/player/QuantizeCountdown.h"

#include <algorithm>

namespace velqa
{

void QuantizeCountdown::setSampleRate (double rate) noexcept ZINDO_REALTIME
{
    sampleRate = rate;
    remainingMs = 0.0;
    msPerSample = rate > 0.0 ? 1000.0 / rate : 0.0;
}

void QuantizeCountdown::start (double ms) noexcept ZINDO_REALTIME
{
    if (linkedFlag != nullptr)
        *linkedFlag = false;
    remainingMs = ms;
}

bool QuantizeCountdown::consume (double& blockMs) noexcept ZINDO_REALTIME
{
    if (! isRunning())
        return false;

    if (remainingMs - blockMs > msPerSample)
    {
        remainingMs -= blockMs;
        return false;
    }

    blockMs = std::min (remainingMs, blockMs);
    remainingMs = 0.0;
    return true;
}

} // namespace velqa
