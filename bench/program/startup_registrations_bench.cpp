// How long the start-up registrations take inside the product's start (the presets, the analysis
// pool, the input-pair manager, the default controller picture, the media format manager and the
// MP3 writer of the transcoding targets): the time between the traces "Start-up registrations..."
// and "Start-up registrations done." that the product writes around them. Runs the built Zindo
// executable (bin/Zindo beside this benchmark's build folder) on the X display of the environment,
// in a home folder of its own. Target: 20 ms.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/program/program_bench --benchmark_filter=StartupRegistrations

#include "NeedsDisplay.h"
#include <juce_core/juce_core.h>

#include "BenchSmoke.h"
#include "SilentDeviceProduct.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace
{

/** The milliseconds between the two traces, once both are in the file; none after 20 s. */
std::optional<double> registrationTime (const juce::File& trace)
{
    for (int waited = 0; waited < 2000; ++waited)
    {
        juce::StringArray lines;
        lines.addLines (trace.loadFileAsString());
        std::optional<juce::Time> begin, end;

        for (const auto& line : lines)
        {
            const auto fields = juce::StringArray::fromTokens (line, "\t", {});

            if (fields.size() < 4)
                continue;

            if (fields[3] == "Start-up registrations...")
                begin = juce::Time::fromISO8601 (fields[0]);
            else if (fields[3] == "Start-up registrations done.")
                end = juce::Time::fromISO8601 (fields[0]);
        }

        if (begin && end)
            return (double) (end->toMilliseconds() - begin->toMilliseconds());

        juce::Thread::sleep (10);
    }

    return std::nullopt;
}

void BM_StartupRegistrations (benchmark::State& state)
{
    const auto product = bench_support::findProduct();

    if (! bench_support::displayNamed())
        return bench_support::skipWantingADisplay (state, "needs an X display");

    if (! product.existsAsFile())
    {
        state.SkipWithError ("needs the built Zindo");
        return;
    }

    auto root = juce::File::createTempFile ("registrations-bench");
    root.createDirectory();
    const auto runtime = root.getChildFile ("run");
    runtime.createDirectory();
    int iteration = 0;

    for (auto _ : state)
    {
        const auto home = root.getChildFile ("home" + juce::String (++iteration));
        const auto trace = root.getChildFile ("trace.log");
        home.createDirectory();
        trace.deleteFile();
        const auto pid = bench_support::startProduct (product, home, runtime, trace, false);
        const auto time = pid > 0 ? registrationTime (trace) : std::nullopt;

        bench_support::endProduct (pid);

        if (! time)
        {
            state.SkipWithError ("the product wrote no registration traces");
            break;
        }

        state.SetIterationTime (*time / 1000.0);
    }

    root.deleteRecursively();
}

BENCHMARK (BM_StartupRegistrations)->UseManualTime()->Iterations (bench_support::iterations (5))->Unit (benchmark::kMillisecond);

} // namespace
