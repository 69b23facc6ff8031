// Run lengths of the benchmarks. A benchmark that fixes its own iteration count or minimum time
// states it through these, so that a smoke run (ZINDO_BENCH_SMOKE=1, as scripts/bench-smoke.sh
// runs every benchmark program in `make test`) does one iteration of each: it shows that every
// benchmark still builds and runs, and measures nothing.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace bench_support
{
inline bool isSmokeRun()
{
    static const bool smoke = []
    {
        const char* value = std::getenv ("ZINDO_BENCH_SMOKE");
        return value != nullptr && std::strcmp (value, "1") == 0;
    }();
    return smoke;
}

inline benchmark::IterationCount iterations (benchmark::IterationCount count) { return isSmokeRun() ? 1 : count; }

inline double minTime (double seconds) { return isSmokeRun() ? 1.0e-9 : seconds; }

/** A size argument that is measured at `full` and only tried at `smoke`, for benchmarks whose
    full size takes minutes (a quadratic peer, say). */
inline int64_t argument (int64_t full, int64_t smoke) { return isSmokeRun() ? smoke : full; }
} // namespace bench_support
