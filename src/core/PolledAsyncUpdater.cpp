#include "core/PolledAsyncUpdater.h"

namespace core
{

PolledAsyncUpdater::PolledAsyncUpdater()
{
    startTimer (pollIntervalMs);
}

PolledAsyncUpdater::~PolledAsyncUpdater()
{
    stopTimer();
}

void PolledAsyncUpdater::timerCallback()
{
    if (pending.exchange (false, std::memory_order_acquire))
        handleAsyncUpdate();
}

} // namespace core
