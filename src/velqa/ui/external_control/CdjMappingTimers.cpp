#include "velqa/ui/external_control/CdjMappingTimers.h"

namespace velqa
{

CdjMappingTimers::CdjMappingTimers (int count, std::function<void (int)> callback) : fired (std::move (callback))
{
    auto& source = mapping::getTimerSource();

    for (int id = 0; id < count; ++id)
    {
        clients.push_back (std::make_unique<Client> (*this, id));
        timers.push_back (source.createTimer (*clients.back()));
    }
}

CdjMappingTimers::~CdjMappingTimers()
{
    stopAllTimers();
    timers.clear();
}

void CdjMappingTimers::startTimer (int id, int periodMs)
{
    if (id >= 0 && id < static_cast<int> (timers.size()))
        timers[static_cast<size_t> (id)]->start (periodMs);
}

void CdjMappingTimers::stopTimer (int id)
{
    if (id >= 0 && id < static_cast<int> (timers.size()))
        timers[static_cast<size_t> (id)]->stop();
}

bool CdjMappingTimers::isTimerRunning (int id) const
{
    return id >= 0 && id < static_cast<int> (timers.size()) && timers[static_cast<size_t> (id)]->isRunning();
}

void CdjMappingTimers::stopAllTimers()
{
    for (auto& t : timers)
        t->stop();
}

double CdjMappingTimers::now()
{
    return mapping::getTimerSource().getMillisecondCounterHiRes();
}

void CdjMappingTimers::Client::chipTimerFired()
{
    if (owner.fired)
        owner.fired (id);
}

} // namespace velqa
