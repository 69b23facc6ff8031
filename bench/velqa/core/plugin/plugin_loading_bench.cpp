// Loading the video plug-in on the message thread: dlopen plus initPluginInstance of the real
// LumapaneFull.so (target: under 200 ms) and of a fake, and 100 load/unload cycles through the
// host's loader, after which no mapping and no thread may be left and resident memory may have
// grown by less than 1 MB. The figures are counters: milliseconds, the threads and mappings left
// over, and the growth in kB.

#include "BenchSmoke.h"

#include "pluginsdk/PluginInterface.h"
#include "velqa/core/plugin/host/PluginLoader.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <chrono>
#include <fstream>
#include <string>

namespace
{
long statusField (const char* field)
{
    std::ifstream status ("/proc/self/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind (field, 0) == 0)
            return std::stol (line.substr (std::string (field).size()));
    return -1;
}

bool isMapped (const char* path)
{
    const std::string name = juce::File (path).getFileName().toStdString();
    std::ifstream maps ("/proc/self/maps");
    for (std::string line; std::getline (maps, line);)
        if (line.ends_with ("/" + name))
            return true;
    return false;
}

void bindAndStart (benchmark::State& state, const char* path)
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    double worstMs = 0.0, totalMs = 0.0;
    int rounds = 0;

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        void* module = dlopen (path, RTLD_NOW | RTLD_LOCAL);
        auto init = reinterpret_cast<pluginsdk::PluginInterface* (*) ()> (dlsym (module, "initPluginInstance"));
        auto* object = init != nullptr ? init() : nullptr;
        const double ms = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        delete object;
        if (auto shutdown = reinterpret_cast<void (*)()> (dlsym (module, "shutdownPlugin")))
            shutdown();
        dlclose (module);
        worstMs = std::max (worstMs, ms);
        totalMs += ms;
        ++rounds;
        state.ResumeTiming();
    }

    state.counters["mean_ms"] = totalMs / std::max (1, rounds);
    state.counters["worst_ms"] = worstMs;
}

void BM_LoadRealPlugin (benchmark::State& state) { bindAndStart (state, LUMAPANE_PATH); }
void BM_LoadFakePlugin (benchmark::State& state) { bindAndStart (state, FAKE_PLUGIN_PATH); }

void loadUnloadCycles (benchmark::State& state, const char* path)
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    const int cycles = bench_support::isSmokeRun() ? 2 : 100;

    // One cycle first, so that what the first load sets up once for the process is not counted.
    {
        velqa::PluginLoader warmUp (path);
    }
    const long threadsBefore = statusField ("Threads:");
    const long residentBefore = statusField ("VmRSS:");

    for (auto _ : state)
        for (int i = 0; i < cycles; ++i)
        {
            velqa::PluginLoader loader (path);
            benchmark::DoNotOptimize (loader.getHostObject());
        }

    state.counters["threads_left"] = (double) (statusField ("Threads:") - threadsBefore);
    state.counters["resident_growth_kB"] = (double) (statusField ("VmRSS:") - residentBefore);
    state.counters["still_mapped"] = isMapped (path) ? 1 : 0;
}

void BM_HundredCyclesRealPlugin (benchmark::State& state) { loadUnloadCycles (state, LUMAPANE_PATH); }
void BM_HundredCyclesFakePlugin (benchmark::State& state) { loadUnloadCycles (state, FAKE_PLUGIN_PATH); }
} // namespace

BENCHMARK (BM_LoadRealPlugin)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (20));
BENCHMARK (BM_LoadFakePlugin)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (20));
BENCHMARK (BM_HundredCyclesRealPlugin)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (BM_HundredCyclesFakePlugin)->Unit (benchmark::kMillisecond)->Iterations (1);
