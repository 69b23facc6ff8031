// How long the product takes from its process start to the end of its user-interface
// initialisation (the trace "Application initialisation done."), with today's stand-ins. Runs the
// built Zindo executable (bin/Zindo beside this benchmark's build folder) on the X display of the
// environment, in a home folder of its own, and reads the moment from its trace file. Target: 2 s
// with the full desk (its decks, samplers and built-in skin).
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/program/program_bench --benchmark_filter=Startup

#include "NeedsDisplay.h"
#include <juce_core/juce_core.h>

#include "BenchSmoke.h"
#include "SilentDeviceProduct.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
using bench_support::endProduct;
using bench_support::findProduct;

/** The default device's start, as a user's. */
pid_t startProduct (const juce::File& product, const juce::File& home, const juce::File& runtime, const juce::File& trace)
{
    return bench_support::startProduct (product, home, runtime, trace, false);
}

/** Waits for the trace, looking every millisecond (it is the time measured); false after 20 s. */
bool waitForInitialisation (const juce::File& trace)
{
    return bench_support::waitForTrace (trace, bench_support::productStarted, 20000, 1);
}

/** Argument 0: a first start (no settings, so the migration runs); 1: a later start. */
void BM_StartupToInitialisationDone (benchmark::State& state)
{
    const auto product = findProduct();

    if (! bench_support::displayNamed())
        return bench_support::skipWantingADisplay (state, "needs an X display");

    if (! product.existsAsFile())
    {
        state.SkipWithError ("needs the built Zindo");
        return;
    }

    const bool laterStart = state.range (0) != 0;
    auto root = juce::File::createTempFile ("startup-bench");
    root.createDirectory();
    const auto runtime = root.getChildFile ("run");
    runtime.createDirectory();
    int iteration = 0;

    for (auto _ : state)
    {
        const auto home = root.getChildFile (laterStart ? juce::String ("home") : "home" + juce::String (++iteration));
        const auto trace = root.getChildFile ("trace.log");
        home.createDirectory();

        if (laterStart && ! home.getChildFile (".config/Brelvox/Brelvox.settings").existsAsFile())
        {
            // One start beforehand leaves the settings of a returning user.
            trace.deleteFile();
            const auto pid = startProduct (product, home, runtime, trace);
            waitForInitialisation (trace);
            endProduct (pid);
        }

        trace.deleteFile();
        const auto begin = std::chrono::steady_clock::now();
        const auto pid = startProduct (product, home, runtime, trace);

        if (pid < 0 || ! waitForInitialisation (trace))
        {
            state.SkipWithError ("the product did not finish its start-up");

            if (pid > 0)
                endProduct (pid);

            break;
        }

        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime (std::chrono::duration<double> (end - begin).count());
        endProduct (pid);
    }

    root.deleteRecursively();
}

BENCHMARK (BM_StartupToInitialisationDone)->Arg (0)->Arg (1)->UseManualTime()->Iterations (bench_support::iterations (5))->Unit (benchmark::kMillisecond);

} // namespace
