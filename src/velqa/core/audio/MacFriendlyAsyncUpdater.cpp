#include "velqa/core/audio/MacFriendlyAsyncUpdater.h"

namespace velqa
{

MacFriendlyAsyncUpdater::MacFriendlyAsyncUpdater()
{
    startTimer (10);
}

MacFriendlyAsyncUpdater::~MacFriendlyAsyncUpdater()
{
    stopTimer();
}

void MacFriendlyAsyncUpdater::timerCallback()
{
    if (pending.exchange (false, std::memory_order_acquire))
        handleAsyncUpdate();
}

} // namespace velqa
