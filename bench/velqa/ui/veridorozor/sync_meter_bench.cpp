// The sync meter: one frame's paint from cached masks, and rendering every mask of one size
// (the cache holds at most 100 per size).

#include "BenchSmoke.h"
#include "velqa/ui/veridorozor/SyncMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

namespace
{
using velqa::SyncMeter;

struct Clock : velqa::BeatClock
{
    double getPreviousGridDistance (int unit, double) const override { return unit == 5 ? -previous : 0.0; }
    double getNextGridDistance (int unit, double) const override { return unit == 5 ? 400.0 - previous : 0.0; }
    double getNearestGridDistance (int, double) const override { return 0.0; }
    double getBpm (bool) const override { return 120.0; }
    bool isRunning() const override { return true; }
    bool isSyncSource() const override { return true; }
    double previous = 0.0;
};

void BM_SyncMeterFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Clock a, b;
    SyncMeter meter ("meter");
    meter.setSize (36, 36);
    meter.attachClock (&a, 1, 0);
    meter.attachClock (&b, 2, 1);
    juce::Image image (juce::Image::ARGB, 36, 36, true);
    int step = 0;

    for (auto _ : state)
    {
        a.previous = step % 400;
        b.previous = (step * 3) % 400;
        a.notifyPositionChanged (1, 0, 0);
        b.notifyPositionChanged (2, 0, 0);
        juce::Graphics g (image);
        meter.paintEntireComponent (g, false);
        ++step;
    }

    state.counters["masks"] = meter.getMaskRenderCount();
    meter.detachClock (&a);
    meter.detachClock (&b);
}
BENCHMARK (BM_SyncMeterFrame)->Unit (benchmark::kMicrosecond);

void BM_SyncMeterAllMasks (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    SyncMeter meter ("meter");
    int size = 36;

    for (auto _ : state)
    {
        meter.setSize (size, size); // a resize empties the cache
        size = size == 36 ? 37 : 36;
        for (int phase = 0; phase < 400; phase += 4)
            benchmark::DoNotOptimize (meter.getSectorMask (phase));
    }
}
BENCHMARK (BM_SyncMeterAllMasks)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (20));

} // namespace
