#include "velqa/engine/player/IntervalTicker.h"

namespace velqa
{

bool IntervalTicker::tick (int samples) noexcept ZINDO_REALTIME
{
    if (sampleRate == 0.0)
        return false;
    elapsedMs += samples / (sampleRate / 1000.0);
    if (elapsedMs - lastTickMs >= intervalMs)
    {
        lastTickMs = elapsedMs;
        return true;
    }
    return false;
}

} // namespace velqa
