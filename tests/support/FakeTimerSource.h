#pragma once

#include "mapping/ChipTimer.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace zindo::test
{

/** A clock the test moves by hand, with timers that fire in time order as it passes their due
    time; installed for its lifetime. Timers made while it is installed must die before it. */
class FakeTimerSource final : public mapping::TimerSource
{
public:
    FakeTimerSource() { mapping::setTimerSource (this); }
    ~FakeTimerSource() override { mapping::setTimerSource (nullptr); }

    double getMillisecondCounterHiRes() override { return now; }

    std::unique_ptr<mapping::ChipTimer> createTimer (mapping::ChipTimerClient& client) override
    {
        return std::make_unique<Timer> (*this, client);
    }

    /** Moves the clock forward, firing every timer that falls due on the way. */
    void advance (double milliseconds)
    {
        const auto end = now + milliseconds;

        for (;;)
        {
            Timer* next = nullptr;

            for (auto* t : timers)
                if (t->running && t->due <= end && (next == nullptr || t->due < next->due))
                    next = t;

            if (next == nullptr)
                break;

            now = next->due;
            next->due += next->period;
            next->client.chipTimerFired();
        }

        now = end;
    }

    double now = 1000.0;

    /** How much earlier than asked the timers of 10 ms or more fire, as JUCE's may. */
    int earlyBy = 0;
    /** The shortest period a timer gets, as on a message loop busy with other work. */
    int loopPace = 1;

private:
    struct Timer final : public mapping::ChipTimer
    {
        Timer (FakeTimerSource& s, mapping::ChipTimerClient& c) : source (s), client (c) { source.timers.push_back (this); }
        ~Timer() override
        {
            source.timers.erase (std::find (source.timers.begin(), source.timers.end(), this));
        }

        void start (int periodMs) override
        {
            running = true;
            period = std::max ({ 1, periodMs, source.loopPace });
            due = source.now + period - (period >= 10 ? source.earlyBy : 0);
        }

        void stop() override { running = false; }
        bool isRunning() const override { return running; }

        FakeTimerSource& source;
        mapping::ChipTimerClient& client;
        bool running = false;
        int period = 1;
        double due = 0.0;
    };

    std::vector<Timer*> timers;
};

} // namespace zindo::test
