// Benchmarks that start the program or open windows need an X display. Without one they say so
// and are skipped, and the benchmark program ends with status 1 once the others have run
// (bench/BenchMain.cpp), so that a run without a display is never taken for a measured one.
#pragma once

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>

namespace bench_support
{
/** How many benchmarks of this program were skipped for want of an X display. */
inline std::atomic<int>& benchmarksWantingADisplay()
{
    static std::atomic<int> count { 0 };
    return count;
}

/** Whether the environment names an X display (the framework would fall back to ":0"). */
inline bool displayNamed()
{
    const char* const name = std::getenv ("DISPLAY");
    return name != nullptr && *name != 0;
}

/** Skips the benchmark with the reason, to be counted in the program's exit status. */
inline void skipWantingADisplay (benchmark::State& state, const char* reason)
{
    ++benchmarksWantingADisplay();
    state.SkipWithError (reason);
}
} // namespace bench_support
