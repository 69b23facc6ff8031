// The mixer's level meters: the paint of six stereo meters (30 x 200 pixels) whose levels change
// at 50 Hz, and the audio thread's setLevels, whose worst calls matter more than its mean.

#include "velqa/ui/mixer/VuMeters.h"
#include "velqa/ui/widgets/VelqaLookAndFeel.h"
#include "vice/RefreshManager.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

// Kept to the end of the process: shut down among the static destructors, JUCE would delete the
// refresh managers after their own singletons let them go.
void ensureGui()
{
    static auto* gui = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (gui);
}

float levelAt (int step, int meter)
{
    return 0.5f + 0.5f * std::sin (0.13f * (float) step + (float) meter);
}

/** One 50 Hz frame: six meters take new levels, then each paints; the time is per meter. */
void BM_SixStereoMetersPaint (benchmark::State& state)
{
    ensureGui();
    velqa::VelqaLookAndFeel lookAndFeel;
    juce::Image background (juce::Image::ARGB, 30, 200, true);
    background.clear (background.getBounds(), juce::Colour (21, 21, 21));
    std::vector<std::unique_ptr<velqa::SegmentedStereoVuMeter>> meters;
    for (int i = 0; i < 6; ++i)
    {
        auto meter = std::make_unique<velqa::SegmentedStereoVuMeter> (3.0, 2, 3, 1, true, background, true, 9);
        meter->setLookAndFeel (&lookAndFeel);
        meter->setBounds (0, 0, 30, 200);
        meters.push_back (std::move (meter));
    }
    juce::Image target (juce::Image::ARGB, 30, 200, true);

    int step = 0;
    for (auto _ : state)
    {
        ++step;
        for (int i = 0; i < 6; ++i)
        {
            auto& meter = *meters[(std::size_t) i];
            meter.setLevels (0, levelAt (step, i), 1.0f, 0.5f, false);
            meter.setLevels (1, levelAt (step + 3, i), 1.0f, 0.5f, false);
            juce::Graphics g (target);
            meter.paint (g);
        }
    }
    state.counters["per_meter_us"] = benchmark::Counter ((double) state.iterations() * 6.0,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
    for (auto& meter : meters)
        meter->setLookAndFeel (nullptr);
}
BENCHMARK (BM_SixStereoMetersPaint)->Unit (benchmark::kMicrosecond)->MinTime (bench_support::minTime (1.0));

/** setLevels with a new value each call (so each one also marks the meter); reports the median
    and the 99th percentile of single calls (the clock read itself, some 20 ns, included). */
void BM_SetLevelsPercentile (benchmark::State& state)
{
    ensureGui();
    vice::RefreshManager::getInstance();
    velqa::ContinuousStereoVuMeter meter (0.0, true, false, 2);
    std::vector<double> batches;
    batches.reserve (200000);
    int step = 0;
    for (auto _ : state)
    {
        ++step;
        const auto start = std::chrono::steady_clock::now();
        meter.setLevels (step & 1, (float) (step & 1023) / 1024.0f, 0.9f, 0.5f, false);
        const auto end = std::chrono::steady_clock::now();
        if (batches.size() < batches.capacity())
            batches.push_back (std::chrono::duration<double, std::nano> (end - start).count());
    }
    if (! batches.empty())
    {
        std::sort (batches.begin(), batches.end());
        state.counters["p50_ns"] = batches[batches.size() / 2];
        state.counters["p99_ns"] = batches[std::min (batches.size() - 1, batches.size() * 99 / 100)];
    }
}
BENCHMARK (BM_SetLevelsPercentile)->Iterations (bench_support::iterations (200000));

} // namespace
