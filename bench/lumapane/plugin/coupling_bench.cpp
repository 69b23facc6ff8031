// The plug-in's coupling: a 3000 ms automatic video crossfade through the mixer gate, driven by
// its generator's own 33 ms clock, alone and while the message thread runs a 20 ms job every
// 50 ms; reported as the longest fade against its nominal length and whether every fade ended
// exactly on its end. Also the plug-in's half of the skin patches: reading the descriptor and
// its fragments into records, and removing them.

#include "BenchSmoke.h"
#include "VideoPluginInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

namespace
{
void initialiseGui()
{
    [[maybe_unused]] static auto* gui = new juce::ScopedJuceInitialiser_GUI();
}

/** A 20 ms job every 50 ms on the message thread. */
struct BusyJobs : juce::Timer
{
    void timerCallback() override
    {
        const double until = juce::Time::getMillisecondCounterHiRes() + 20.0;

        while (juce::Time::getMillisecondCounterHiRes() < until)
        {
        }
    }
};

void BM_VideoAutoCrossfade (benchmark::State& state)
{
    initialiseGui();
    constexpr double durationMs = 3000.0;
    const bool busy = state.range (0) != 0;
    double worstRatio = 0.0, bestRatio = 10.0;
    bool exact = true;
    int index = 0;

    // No core and no shell: the fade's steps stop at the gate's video record.
    lumapanecore::VideoPluginInterface plugin ([] { return std::unique_ptr<video::Core>(); });

    for (auto _ : state)
    {
        const bool right = index++ % 2 == 0;
        auto& gate = *plugin.getMixerGate();
        gate.video.position = right ? 0.0f : 1.0f;
        auto& fade = plugin.getVideoAutoFade();
        BusyJobs jobs;

        if (busy)
            jobs.startTimer (50);

        const double start = juce::Time::getMillisecondCounterHiRes();
        fade.start (right ? 1 : 0, durationMs);
        const double deadline = start + 3.0 * durationMs;

        while (fade.isRunning() && juce::Time::getMillisecondCounterHiRes() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        const double length = juce::Time::getMillisecondCounterHiRes() - start;
        jobs.stopTimer();
        worstRatio = std::max (worstRatio, length / durationMs);
        bestRatio = std::min (bestRatio, length / durationMs);
        exact = exact && gate.video.position.load() == (right ? 1.0f : 0.0f);
    }

    state.counters["ratio_to_nominal_max"] = worstRatio;
    state.counters["ratio_to_nominal_min"] = bestRatio;
    state.counters["exact_end"] = exact ? 1.0 : 0.0;
}

BENCHMARK (BM_VideoAutoCrossfade)->Arg (0)->Arg (1)->Iterations (bench_support::iterations (4))
    ->Unit (benchmark::kMillisecond)->UseRealTime();

void BM_ReadAndRemoveThePatchRecords (benchmark::State& state)
{
    lumapanecore::GuiPatches patches;

    for (auto _ : state)
    {
        patches.apply();
        benchmark::DoNotOptimize (patches.getCount());
        patches.remove();
    }
}

BENCHMARK (BM_ReadAndRemoveThePatchRecords)->Unit (benchmark::kMillisecond);
} // namespace
