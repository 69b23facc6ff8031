// The track overview's waveform layer: recomputing a 10-minute track (120,000 peaks at 5 ms)
// into 1000 columns of 60 pixels (target under 15 ms, with the analysis colours looked up per
// peak sample), and a later paint that only blits the kept image (target under 0.5 ms).

#include "BenchSmoke.h"
#include "tracks-db/AnalysisResult.h"
#include "velqa/core/audio/AudioPeakSampleBuffer.h"
#include "velqa/ui/player/NewPeakTimeLine.h"
#include "velqa/ui/player/WaveformColours.h"
#include "vsp/Vsp.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
using namespace velqa;

constexpr int peakCount = 120000;
constexpr int columns = 1000;
constexpr int height = 60;

struct Overview
{
    Overview()
    {
        vsp::initialise();
        auto buffer = std::make_unique<AudioPeakSampleBuffer> (2, peakCount);
        for (int i = 0; i < peakCount; ++i)
            buffer->getChannel (0)[i] = static_cast<std::uint8_t> (127.0 + 120.0 * std::sin (i * 0.01) * std::sin (i * 0.0003));
        const double trackLength = peakCount * 5.0;
        peaks.setTrackLength (trackLength);
        peaks.setPeakGrain (5.0);
        peaks.setTimeScale (trackLength / columns);
        peaks.setPeakBuffer (std::move (buffer), peakCount);
    }

    void paint()
    {
        juce::Graphics g (target);
        peaks.paintIfVisible (g, target.getBounds(), 0.0, peaks.getTrackLength());
    }

    juce::Image target { juce::Image::ARGB, columns, height, true };
    NewPeakTimeLine peaks;
};

void BM_OverviewRecompute (benchmark::State& state)
{
    Overview overview;
    for (auto _ : state)
    {
        // A new buffer window: the columns are resampled and the picture drawn again.
        overview.peaks.setPeakBuffer (nullptr, 0);
        state.PauseTiming();
        auto buffer = std::make_unique<AudioPeakSampleBuffer> (2, peakCount);
        for (int i = 0; i < peakCount; ++i)
            buffer->getChannel (0)[i] = static_cast<std::uint8_t> (i * 7);
        state.ResumeTiming();
        overview.peaks.setPeakBuffer (std::move (buffer), peakCount);
        overview.paint();
    }
}
BENCHMARK (BM_OverviewRecompute)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (50));

/** The same with the colours of a 10-minute analysis: its band rows give the colour map, and
    every peak sample of a column looks its colour up in it. */
void BM_OverviewRecomputeColoured (benchmark::State& state)
{
    velqa::WaveformColoursServer::getInstance();
    std::array<std::vector<std::uint8_t>, 5> rows;
    std::array<const std::uint8_t*, 5> channels {};
    for (size_t c = 0; c < rows.size(); ++c)
    {
        rows[c].resize (peakCount);
        for (int i = 0; i < peakCount; ++i)
            rows[c][(size_t) i] = static_cast<std::uint8_t> (127.0 + 120.0 * std::sin (i * (0.01 + 0.003 * double (c))));
        channels[c] = rows[c].data();
    }
    core::Ref<tracks_db::AnalysisResult> result (new tracks_db::AnalysisResult());
    result->setPeaks (channels.data(), peakCount, 5.0);

    Overview overview;
    overview.peaks.setAnalysis (result.get(), 1, 0.0);
    for (auto _ : state)
    {
        overview.peaks.invalidateImage();
        overview.peaks.setPeakBuffer (nullptr, 0);
        state.PauseTiming();
        auto buffer = std::make_unique<AudioPeakSampleBuffer> (2, peakCount);
        std::copy (rows[0].begin(), rows[0].end(), buffer->getChannel (0));
        state.ResumeTiming();
        overview.peaks.setPeakBuffer (std::move (buffer), peakCount);
        overview.paint();
    }
    overview.peaks.setAnalysis (nullptr, 1, 0.0);
    velqa::WaveformColoursServer::deleteInstance();
}
BENCHMARK (BM_OverviewRecomputeColoured)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (50));

void BM_OverviewBlit (benchmark::State& state)
{
    Overview overview;
    overview.paint();
    for (auto _ : state)
        overview.paint();
}
BENCHMARK (BM_OverviewBlit)->Unit (benchmark::kMicrosecond);

} // namespace
