#pragma once

#include "mapping/ChipTimer.h"

#include <functional>
#include <memory>
#include <vector>

namespace velqa
{

/** A set of numbered timers for a CDJ mapping, in the manner of juce::MultiTimer, on the
    program's timer source (JUCE's message-thread timers, or a test's virtual clock). Each
    timer fires the callback with its id until stopped; a one-shot timer stops itself in the
    callback. Message thread only. */
class CdjMappingTimers
{
public:
    CdjMappingTimers (int count, std::function<void (int)> callback);
    ~CdjMappingTimers();

    void startTimer (int id, int periodMs);
    void stopTimer (int id);
    bool isTimerRunning (int id) const;
    void stopAllTimers();

    /** The timer source's high-resolution millisecond counter. */
    static double now();

private:
    struct Client final : mapping::ChipTimerClient
    {
        Client (CdjMappingTimers& o, int i) : owner (o), id (i) {}
        void chipTimerFired() override;
        CdjMappingTimers& owner;
        int id;
    };

    std::function<void (int)> fired;
    std::vector<std::unique_ptr<Client>> clients;
    std::vector<std::unique_ptr<mapping::ChipTimer>> timers;
};

} // namespace velqa
