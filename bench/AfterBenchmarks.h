#pragma once

#include <functional>
#include <vector>

namespace bench_support
{

/** Steps the benchmark programs' main runs once the benchmarks have run, before it returns: a
    fixture with threads of its own (a server, a collection's writer) ends there, while the
    framework and every static are still up. Ended among the process's exit handlers instead,
    a thread finishing beside them crashed now and then. */
inline std::vector<std::function<void()>>& afterBenchmarks()
{
    static std::vector<std::function<void()>> steps;
    return steps;
}

} // namespace bench_support
