// One beat-matcher lane of 1920 x 120 pixels: a paint that resamples its columns (the view
// scrolled by a pixel) and a paint over the columns already made.

#include "BenchSmoke.h"
#include "velqa/core/audio/AudioPeakSampleBuffer.h"
#include "velqa/ui/veridorozor/MatcherTimeLine.h"
#include "vsp/Vsp.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
using namespace velqa;

struct LaneFixture
{
    LaneFixture()
    {
        vsp::initialise();
        constexpr int peaks = 120000; // 10 minutes at 5 ms
        auto buffer = std::make_unique<AudioPeakSampleBuffer> (2, peaks);
        for (int i = 0; i < peaks; ++i)
        {
            buffer->getChannel (0)[i] = static_cast<std::uint8_t> (127.0 + 120.0 * std::sin (i * 0.01));
            buffer->getChannel (1)[i] = static_cast<std::uint8_t> (i % 97 == 0 ? 250 : i % 7);
        }
        lane.setTimeScale (10.0); // 2 peaks a pixel
        lane.setTrackLength (peaks * 5.0);
        lane.setPeakGrain (5.0);
        lane.setPeakBuffer (std::move (buffer), peaks);
    }

    void paint (double start)
    {
        juce::Graphics g (target);
        lane.paintIfVisible (g, target.getBounds(), start, 1920 * 10.0);
    }

    juce::Image target { juce::Image::ARGB, 1920, 120, true };
    MatcherTimeLine lane;
};

void BM_MatcherLaneScrolled (benchmark::State& state)
{
    LaneFixture f;
    double start = 10000.0;
    for (auto _ : state)
    {
        start += 10.0;
        f.paint (start);
    }
}
BENCHMARK (BM_MatcherLaneScrolled)->Unit (benchmark::kMicrosecond);

void BM_MatcherLaneSteady (benchmark::State& state)
{
    LaneFixture f;
    f.paint (10000.0);
    for (auto _ : state)
        f.paint (10000.0);
}
BENCHMARK (BM_MatcherLaneSteady)->Unit (benchmark::kMicrosecond);

} // namespace
