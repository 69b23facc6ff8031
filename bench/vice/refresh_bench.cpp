// The refresh pass against the design it replaces (one juce::Timer per animated widget).

#include "vice/RefreshManager.h"
#include "vice/RefreshRegistry.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>
#include <vector>

namespace
{

struct Idle
{
    virtual ~Idle() = default;
    virtual void refresh (double) {}

    std::atomic<bool> dirty { false };
    bool continuous = false;
    double lastRefresh = 0.0;
};

void passOverFiveThousandWithFiveHundredDirty (benchmark::State& state)
{
    vice::RefreshRegistry<Idle> registry (30.0f);
    std::vector<std::unique_ptr<Idle>> idle;
    for (int i = 0; i < 5000; ++i)
    {
        idle.push_back (std::make_unique<Idle>());
        registry.add (idle.back().get());
    }

    double now = 1000.0;
    registry.setClock ([&now] { return now; });
    const auto none = [] (auto) {};

    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < 5000; i += 10)
            idle[(size_t) i]->dirty = true;
        now += 33.0;
        state.ResumeTiming();
        registry.runPass (none, none, none);
    }
}
BENCHMARK (passOverFiveThousandWithFiveHundredDirty)->Unit (benchmark::kMillisecond);

void addAndRemoveTenThousand (benchmark::State& state)
{
    std::vector<std::unique_ptr<Idle>> idle;
    for (int i = 0; i < 10000; ++i)
        idle.push_back (std::make_unique<Idle>());

    for (auto _ : state)
    {
        vice::RefreshRegistry<Idle> registry (30.0f);
        for (auto& r : idle)
            registry.add (r.get());
        for (auto& r : idle)
            registry.remove (r.get());
        benchmark::DoNotOptimize (registry.getNumRegistered());
    }
}
BENCHMARK (addAndRemoveTenThousand)->Unit (benchmark::kMillisecond);

double cpuMs()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec * 1000.0 + usage.ru_utime.tv_usec / 1000.0
         + (double) usage.ru_stime.tv_sec * 1000.0 + usage.ru_stime.tv_usec / 1000.0;
}

struct FlagTimer : juce::Timer
{
    void timerCallback() override { flag = true; }
    bool flag = false;
};

struct FlagRefreshable : vice::Refreshable
{
    FlagRefreshable() : vice::Refreshable ("bench") { setContinuous (true); }
    void refresh (double) override { flag = true; }
    bool flag = false;
};

constexpr int widgets = 5000;
constexpr int runMs = 10000;

// CPU time of the whole process over runMs of message loop, per design.
void fiveThousandIndividualTimers (benchmark::State& state)
{
    juce::MessageManager::getInstance();
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<FlagTimer>> timers;
        for (int i = 0; i < widgets; ++i)
        {
            timers.push_back (std::make_unique<FlagTimer>());
            timers.back()->startTimerHz (30);
        }
        const double before = cpuMs();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (runMs);
        state.counters["cpu_ms"] = cpuMs() - before;
    }
}
BENCHMARK (fiveThousandIndividualTimers)->Iterations (bench_support::iterations (1))->Unit (benchmark::kMillisecond);

void fiveThousandOnOneFrameTimer (benchmark::State& state)
{
    juce::MessageManager::getInstance();
    auto* manager = vice::RefreshManager::getInstance();
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<FlagRefreshable>> refreshables;
        for (int i = 0; i < widgets; ++i)
            refreshables.push_back (std::make_unique<FlagRefreshable>());
        const double before = cpuMs();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (runMs);
        state.counters["cpu_ms"] = cpuMs() - before;
        benchmark::DoNotOptimize (manager);
    }
}
BENCHMARK (fiveThousandOnOneFrameTimer)->Iterations (bench_support::iterations (1))->Unit (benchmark::kMillisecond);

} // namespace
