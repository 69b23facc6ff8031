// The plug-in manager on the message thread and the audio path: connecting the real
// LumapaneFull.so with its thirteen steps (presets included; target at most 100 ms), the
// unload's three message-loop passes without deck unloads (target at most 200 ms together),
// and the audio thread's gate and media-time questions for ten channels per frame (lock-free,
// constant time: nanoseconds per frame). Counters are milliseconds or nanoseconds.

#include "BenchSmoke.h"

#include "settings/SettingsManager.h"
#include "velqa/core/plugin/host/PluginHostManager.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
using Clock = std::chrono::steady_clock;

double msSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

struct ProgramSettings
{
    ProgramSettings() { store.registerProvider (provider); }
    settings::SettingsManager store;
    velqa::BrelvoxSettingsProvider provider { 0 };
};

void connectAndUnload (benchmark::State& state, const char* path)
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    ProgramSettings program;
    velqa::PluginHostManager manager (program.store);
    const auto key = velqa::PluginHostManager::keyFor (path);

    double worstConnect = 0, totalConnect = 0, worstUnload = 0, totalUnload = 0;
    int rounds = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        manager.loadPlugin (path, false);
        state.ResumeTiming();

        auto start = Clock::now();
        manager.startPlugins();
        const double connect = msSince (start);

        state.PauseTiming();
        // The aliases' mapping refresh of the connection runs first, outside the figure.
        while (manager.getPendingOperation() != 0)
            manager.runPendingStep();
        state.ResumeTiming();

        start = Clock::now();
        manager.unloadPlugin (key);
        for (int pass = 0; pass < 3; ++pass)
            manager.runPendingStep();
        const double unload = msSince (start);

        if (manager.isLoaded (key))
            state.SkipWithError ("the plug-in was still loaded after three passes");

        worstConnect = std::max (worstConnect, connect);
        totalConnect += connect;
        worstUnload = std::max (worstUnload, unload);
        totalUnload += unload;
        ++rounds;
    }

    state.counters["connect_mean_ms"] = totalConnect / std::max (1, rounds);
    state.counters["connect_worst_ms"] = worstConnect;
    state.counters["unload_mean_ms"] = totalUnload / std::max (1, rounds);
    state.counters["unload_worst_ms"] = worstUnload;
}

void BM_ConnectAndUnloadRealPlugin (benchmark::State& state) { connectAndUnload (state, LUMAPANE_PATH); }

void BM_AudioThreadQueriesPerFrame (benchmark::State& state)
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    ProgramSettings program;
    velqa::PluginHostManager manager (program.store);
    manager.loadPlugin (LUMAPANE_PATH, false);
    manager.startPlugins();
    auto* host = manager.getConnectedHost();
    if (host == nullptr)
    {
        state.SkipWithError ("no connected plug-in");
        return;
    }
    for (int channel = 0; channel < 10; ++channel)
        host->getMediaTimes().set (channel, true, 1000.0 * channel, 60000, channel < 2, 1.25, 40);

    for (auto _ : state)
    {
        float left = 0, right = 0, level = 0;
        benchmark::DoNotOptimize (manager.getMixerGateCrossfader (left, right));
        double sum = 0;
        for (int channel = 0; channel < 10; ++channel)
        {
            benchmark::DoNotOptimize (manager.getChannelGateVolume (nullptr, level));
            sum += host->getChannelMediaTime (channel);
        }
        benchmark::DoNotOptimize (sum);
    }
    manager.unloadPlugins (false);
}
} // namespace

BENCHMARK (BM_ConnectAndUnloadRealPlugin)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (20));
BENCHMARK (BM_AudioThreadQueriesPerFrame)->Unit (benchmark::kNanosecond)->MinTime (bench_support::minTime (0.5));
