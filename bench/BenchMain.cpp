// The main function of the benchmark programs that have none of their own: the benchmark
// library's, ending with status 1 when a benchmark was skipped for want of an X display.

#include "AfterBenchmarks.h"
#include "NeedsDisplay.h"

#include <cerrno>
#include <cstdio>

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();

    for (auto& step : bench_support::afterBenchmarks())
        step();
    bench_support::afterBenchmarks().clear();

    benchmark::Shutdown();

    if (const int wanting = bench_support::benchmarksWantingADisplay().load(); wanting > 0)
    {
        std::fprintf (stderr, "%s: %d benchmark%s not run: no X display (run under xvfb-run -a, or scripts/own-display.sh)\n",
                      program_invocation_short_name, wanting, wanting == 1 ? "" : "s");
        return 1;
    }

    return 0;
}
