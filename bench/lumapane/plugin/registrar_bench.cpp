// The camera check of the video registrar, every 10 s: the target is that the message thread is
// never held for more than 5 ms by it. The capture layer here takes 150 ms to answer (a busy
// device being opened) and answers another camera list each time, so that every check also
// refills the four device lists. A 1 ms timer on the message thread measures the longest gap
// between its ticks while ten checks run, and then over a window as long with nothing to check,
// the machine's own share. Counters: max_gap_ms (checks running), idle_gap_ms, tick_ms (the
// timer callback itself).
#include "BenchSmoke.h"

#include "video/Core.h"
#include "video/DataSourceRegistrar.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <thread>

namespace
{

class GapWatch : public juce::Timer
{
public:
    GapWatch() { startTimer (1); }
    ~GapWatch() override { stopTimer(); }

    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();

        if (last > 0)
            longest = juce::jmax (longest, now - last);

        last = now;
    }

    double longest = 0.0;
    double last = 0.0;
};

void pumpUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    while (! done() && juce::Time::getMillisecondCounterHiRes() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

void BM_CameraCheckHoldsTheMessageThread (benchmark::State& state)
{
    juce::MessageManager::getInstance();
    std::atomic<int> answers { 0 };
    video::Core core;
    video::DataSourceRegistrar registrar (core, nullptr, [&answers]
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (150));
        juce::StringArray names { "USB Camera" };

        for (int i = 0; i < answers % 4; ++i)
            names.add ("Capture " + juce::String (i));

        ++answers;
        return names;
    }, [] { return juce::StringArray { "DejaVu Sans" }; });

    double maxGap = 0.0, idleGap = 0.0, tick = 0.0;

    for (auto _ : state)
    {
        double checksStart = 0.0, checksEnd = 0.0;
        {
            GapWatch watch;
            pumpUntil ([] { return false; }, 20);
            checksStart = juce::Time::getMillisecondCounterHiRes();

            for (int check = 0; check < (bench_support::isSmokeRun() ? 1 : 10); ++check)
            {
                const int before = answers;
                const auto start = juce::Time::getMillisecondCounterHiRes();
                registrar.timerCallback (video::DataSourceRegistrar::deviceCheckTimer);
                tick = juce::jmax (tick, juce::Time::getMillisecondCounterHiRes() - start);
                pumpUntil ([&] { return answers > before; }, 2000);
                pumpUntil ([] { return false; }, 30);  // the posted refill and the lists' notifications
            }

            checksEnd = juce::Time::getMillisecondCounterHiRes();
            maxGap = juce::jmax (maxGap, watch.longest);
        }

        // The same loop as long again with nothing to check: what the machine's scheduling alone
        // takes from the message thread over a window of that length.
        GapWatch idle;
        pumpUntil ([] { return false; }, (int) (checksEnd - checksStart));
        idleGap = juce::jmax (idleGap, idle.longest);
    }

    state.counters["max_gap_ms"] = maxGap;
    state.counters["idle_gap_ms"] = idleGap;
    state.counters["tick_ms"] = tick;
}
BENCHMARK (BM_CameraCheckHoldsTheMessageThread)->Iterations (1)->Unit (benchmark::kMillisecond);

} // namespace

