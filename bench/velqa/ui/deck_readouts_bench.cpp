// Four decks' time, pitch and tempo readouts updated at 50 Hz on the message thread, painted on
// the X display (xvfb-run): the share of one core the message thread spends on them.

#include "NeedsDisplay.h"
#include "core/DisplaySession.h"
#include "velqa/engine/player/TempoTapper.h"
#include "velqa/ui/player/PitchWidgets.h"
#include "velqa/ui/player/TempoEditor.h"
#include "velqa/ui/player/TimeDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <ctime>
#include <memory>

namespace
{

double threadCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) * 1000.0 + static_cast<double> (t.tv_nsec) / 1.0e6;
}

struct DeckReadouts
{
    explicit DeckReadouts (int deck) : time (deck % 2 == 0, nullptr), tempo (deck % 2 == 0)
    {
        time.setTrackLength (240000.0);
        tempo.setFormat (3, 2);
        pitch.setFormat (3, 2);
    }

    velqa::TimeDisplay time;
    velqa::PitchDisplay pitch;
    velqa::TempoEditor tempo;
};

struct Desk : juce::Component, juce::Timer
{
    Desk()
    {
        for (int d = 0; d < 4; ++d)
        {
            decks[static_cast<std::size_t> (d)] = std::make_unique<DeckReadouts> (d);
            auto& r = *decks[static_cast<std::size_t> (d)];
            addAndMakeVisible (r.time);
            addAndMakeVisible (r.pitch);
            addAndMakeVisible (r.tempo);
            r.time.setBounds (d * 200, 0, 120, 24);
            r.pitch.setBounds (d * 200, 30, 60, 20);
            r.tempo.setBounds (d * 200, 60, 120, 30);
        }

        setBounds (0, 0, 800, 100);
        addToDesktop (0);
        setVisible (true);
    }

    ~Desk() override { stopTimer(); }

    // One update of every deck's readouts, as the decks' notifications bring them.
    void timerCallback() override
    {
        ++frames;

        if (idle)
            return;

        for (int d = 0; d < 4; ++d)
        {
            auto& r = *decks[static_cast<std::size_t> (d)];
            const double positionMs = frames * 20.0 + d * 1000.0;
            r.time.setTime (positionMs);
            // Worst case: the pitch and the tempo print a new value at every update; steady:
            // a deck at rest on its pitch, as most of a mix.
            const int step = steady ? 0 : frames;
            r.pitch.setRatio (1.0 + 0.0001 * ((step + d) % 200));
            r.tempo.showValue (120.0 + 0.01 * ((step + d) % 300));
        }
    }

    std::array<std::unique_ptr<DeckReadouts>, 4> decks;
    int frames = 0;
    bool idle = false;
    bool steady = false;
};

void BM_DeckReadoutsAt50Hz (benchmark::State& state)
{
    if (! core::openDisplaySession())
    {
        bench_support::skipWantingADisplay (state, "no X display: run under xvfb-run");
        return;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    const int seconds = static_cast<int> (state.range (0));
    const bool steady = state.range (1) != 0;

    // The same timer with nothing to update first: the message loop's own share, which the
    // readouts' share is measured above.
    const auto run = [seconds] (Desk& desk, bool idle)
    {
        desk.idle = idle;
        desk.frames = 0;
        const double cpuStart = threadCpuMs();
        const double wallStart = juce::Time::getMillisecondCounterHiRes();
        desk.startTimerHz (50);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (seconds * 1000);
        desk.stopTimer();
        return 100.0 * (threadCpuMs() - cpuStart) / (juce::Time::getMillisecondCounterHiRes() - wallStart);
    };

    for (auto _ : state)
    {
        Desk desk;
        desk.steady = steady;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

        const double loopOnly = run (desk, true);
        const double withReadouts = run (desk, false);

        state.counters["updates"] = desk.frames;
        state.counters["loop_only_cpu_pct_of_core"] = loopOnly;
        state.counters["with_readouts_cpu_pct_of_core"] = withReadouts;
        state.counters["readouts_cpu_pct_of_core"] = withReadouts - loopOnly;
    }
}
BENCHMARK (BM_DeckReadoutsAt50Hz)->Args ({ 5, 0 })->Args ({ 5, 1 })->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();

} // namespace
