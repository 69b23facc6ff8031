// The plug-in's still picture of a 1080p H.264 file at 6 s, against Debian's ffmpeg giving the
// same RGB picture (`ffmpeg -ss 6 -i f.mp4 -frames:v 1 -f rawvideo -pix_fmt rgb24 -`, which
// seeks accurately: it decodes from the key frame before 6 s, as the extractor does); and the
// resident memory over 100 extractions in a row. The file is made by ffmpeg at the start.
//
// Targets: at most 1.5x ffmpeg's time; memory flat over the 100 extractions.
#include "BenchSmoke.h"
#include "ProcessMemory.h"

#include "ImageExtractor.h"
#include "lumapane/video/VideoFixtures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

double seconds (Clock::time_point since) { return std::chrono::duration<double> (Clock::now() - since).count(); }

const juce::File& fullHdClip()
{
    static video::test::TempFolder folder;
    // A key frame every 250 frames (ffmpeg's default), so that both sides decode from 0 s to 6 s.
    static const auto file = [] {
        const auto target = folder.file ("fullhd.mp4");
        video::test::run ({ "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=25:d=12", "-c:v",
                            "libx264", "-preset", "veryfast", "-bf", "3", "-pix_fmt", "yuv420p", target.getFullPathName() });
        return target;
    }();
    return file;
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

void extractAtSixSeconds (benchmark::State& state)
{
    const auto& file = fullHdClip();
    const auto rounds = bench_support::isSmokeRun() ? 1 : 7;
    std::vector<double> ours, peer;

    for (auto _ : state)
    {
        for (int i = 0; i < rounds; ++i)
        {
            auto start = Clock::now();
            lumapanecore::ImageExtractor extractor;
            const auto image = extractor.extract (file.getFullPathName(), 6000);
            ours.push_back (seconds (start));

            if (! image.isValid())
            {
                state.SkipWithError ("no picture");
                return;
            }

            start = Clock::now();
            if (! video::test::run ({ "ffmpeg", "-v", "error", "-ss", "6", "-i", file.getFullPathName(), "-frames:v", "1",
                                      "-f", "rawvideo", "-pix_fmt", "rgb24", "-" }))
            {
                state.SkipWithError ("ffmpeg failed");
                return;
            }
            peer.push_back (seconds (start));
        }
    }

    state.counters["ours_ms"] = median (ours) * 1000.0;
    state.counters["ffmpeg_ms"] = median (peer) * 1000.0;
    state.counters["ratio_to_ffmpeg"] = median (ours) / median (peer);
}
BENCHMARK (extractAtSixSeconds)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();

void residentMemoryOverHundredExtractions (benchmark::State& state)
{
    const auto& file = fullHdClip();
    const auto count = bench_support::isSmokeRun() ? 2 : 100;
    std::int64_t before = 0, after = 0;

    for (auto _ : state)
    {
        // The first extractions settle the codec library's and the allocator's own pools.
        for (int i = 0; i < 5; ++i)
            lumapanecore::ImageExtractor().extract (file.getFullPathName(), 1000);

        before = bench_support::statusKb ("VmRSS:");

        for (int i = 0; i < count; ++i)
            benchmark::DoNotOptimize (lumapanecore::ImageExtractor().extract (file.getFullPathName(), (i % 10) * 1000.0));

        after = bench_support::statusKb ("VmRSS:");
    }

    state.counters["rss_before_kB"] = (double) before;
    state.counters["rss_after_kB"] = (double) after;
    state.counters["rss_growth_kB"] = (double) (after - before);
}
BENCHMARK (residentMemoryOverHundredExtractions)->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();
} // namespace
