// The sources' costs on their own threads. The noise generator's share of one core at 640 x 480
// and 25 passes a second (the fill of each kind, timed on the thread's CPU clock, times 25; the
// target is at most 30 %). The capture thread's conversion of one 1280 x 720 frame to BGRA, in
// YUYV, NV12 and MJPEG (testsrc2 frames made by ffmpeg at the start; the target is at most
// 5 ms), with the longest single conversion beside the mean.
#include "BenchSmoke.h"

#include "support/FakeCaptureBackend.h"

#include "video/SourceNoise.h"
#include "video_capture/FrameConverter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace
{

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

void noiseCoreShare (benchmark::State& state)
{
    const auto kind = (video::SourceNoise::Kind) state.range (0);
    constexpr std::size_t count = 640 * 480;
    std::vector<std::uint8_t> pixels (count * 4);
    std::uint64_t random = 0x853c49e6748fea9bULL;
    double cpu = 0;
    std::int64_t passes = 0;

    for (auto _ : state)
    {
        const double started = threadCpuSeconds();
        video::SourceNoise::fill (pixels.data(), count, kind, random);
        cpu += threadCpuSeconds() - started;
        ++passes;
        benchmark::DoNotOptimize (pixels.data());
    }

    const double perPass = cpu / (double) std::max<std::int64_t> (passes, 1);
    state.counters["pass_ms"] = perPass * 1000.0;
    state.counters["core_percent_at_25_per_s"] = perPass * 25.0 * 100.0;
}
BENCHMARK (noiseCoreShare)->Arg (video::SourceNoise::colourNoise)->Arg (video::SourceNoise::flatColour)->Arg (video::SourceNoise::greyNoise)
    ->Iterations (bench_support::iterations (200))->Unit (benchmark::kMillisecond);

/** The frames' folder, removed at exit. */
struct FrameFolder
{
    FrameFolder() { folder.createDirectory(); }
    ~FrameFolder() { folder.deleteRecursively(); }
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("sources_bench", "");
};

const juce::File& folder()
{
    static FrameFolder made;
    return made.folder;
}

const zindo::test::FakeFrame& frameOf (video_capture::FrameFormat format)
{
    static std::map<int, zindo::test::FakeFrame> frames;
    auto& frame = frames[(int) format];
    if (frame.bytes.empty())
        frame = zindo::test::makeFakeFrame (format, 1280, 720, folder());
    return frame;
}

void convertHd (benchmark::State& state)
{
    const auto format = (video_capture::FrameFormat) state.range (0);
    const auto& frame = frameOf (format);
    if (frame.bytes.empty())
    {
        state.SkipWithError ("ffmpeg made no frame");
        return;
    }

    video_capture::FrameConverter converter;
    const video_capture::RawFrame raw { format, 1280, 720, frame.bytesPerLine, frame.bytes.data(), frame.bytes.size() };
    double longest = 0;

    for (auto _ : state)
    {
        const auto started = std::chrono::steady_clock::now();
        if (! converter.convert (raw))
            state.SkipWithError ("the frame did not convert");
        longest = std::max (longest, std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - started).count());
    }

    state.counters["longest_ms"] = longest;
}
BENCHMARK (convertHd)->ArgName ("yuyv_nv12_mjpeg")->Arg (0)->Arg (1)->Arg (2)
    ->Iterations (bench_support::iterations (200))->Unit (benchmark::kMillisecond);

} // namespace
