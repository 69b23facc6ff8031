// The video file path: decoding a 1080p H.264 file into BGRA frames of a block cache, against
// Debian's ffmpeg doing the same conversion (`ffmpeg -threads 2 -benchmark -i f.mp4 -pix_fmt bgra
// -f null -`); how often the rendered picture shows the deck's frame at 1.0x, 2.0x and -1.0x;
// how soon a jump to a prepared hot cue, and an unprepared jump, shows its frame; and the
// resident memory over a looped playback. The files are made by ffmpeg at the start.
//
// ZINDO_VIDEO_LOOP_SECONDS sets the looped playback's length (600 by default).
#include "BenchSmoke.h"
#include "ProcessMemory.h"

#include "lumapane/video/MemoryVideoDriver.h"
#include "lumapane/video/VideoFixtures.h"

#include "video/BlockCache.h"
#include "video/SourceVideoClientImageCache.h"
#include "video/SourceVideoClientThreaded.h"
#include "video/SourceVideoServerBxVideo.h"
#include "video/VideoTextureManager.h"

extern "C"
{
#include <libavutil/pixfmt.h>
}

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace
{

using Clock = std::chrono::steady_clock;

video::test::TempFolder& folder()
{
    static video::test::TempFolder made;
    return made;
}

double seconds (Clock::time_point since) { return std::chrono::duration<double> (Clock::now() - since).count(); }

void decodeFullHd (benchmark::State& state)
{
    const auto length = bench_support::isSmokeRun() ? 2.0 : 60.0;
    static const auto file = [length]
    {
        const auto target = folder().file ("fullhd.mp4");
        video::test::run ({ "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                            "testsrc2=s=1920x1080:r=25:d=" + juce::String (length), "-c:v", "libx264", "-preset", "veryfast",
                            "-bf", "3", "-pix_fmt", "yuv420p", target.getFullPathName() });
        return target;
    }();

    double ours = 0.0, peer = 0.0;
    int frames = 0;

    for (auto _ : state)
    {
        video::SourceVideoServerBxVideo server (AV_PIX_FMT_BGRA, 0);
        const auto start = Clock::now();

        if (! server.open (file.getFullPathName(), 0))
        {
            state.SkipWithError ("the file did not open");
            return;
        }

        const auto bytes = server.getFrameBytes();
        video::BlockCache blocks ((std::int64_t) bytes * 40, bytes, video::BlockCache::memory);
        video::SourceVideoClientImageCache cache (&blocks, nullptr, true);
        cache.configure (0, (std::uint32_t) bytes * 40u, bytes);
        cache.clear (0);
        server.seek (0.0, 0);

        frames = 0;
        while (server.decodeFrames (&cache, 0, 1, false, 0) >= 0.0)
            ++frames;
        ours = seconds (start);

        const auto peerStart = Clock::now();
        video::test::run ({ "ffmpeg", "-v", "error", "-threads", "2", "-benchmark", "-i", file.getFullPathName(),
                            "-pix_fmt", "bgra", "-f", "null", "-" });
        peer = seconds (peerStart);
    }

    state.counters["frames"] = frames;
    state.counters["ours_s"] = ours;
    state.counters["ffmpeg_s"] = peer;
    state.counters["ratio_to_ffmpeg"] = ours / peer;
}
BENCHMARK (decodeFullHd)->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();

juce::File colourClip()
{
    static const auto file = video::test::makeClip (folder().file ("deck.mp4"), 320, 240, 25, 20, { "-c:v", "mpeg4", "-q:v", "2" });
    return file;
}

/** A deck channel as the plug-in makes it: two block caches of 80 MiB. */
struct Channel
{
    Channel()
    {
        video::VideoTextureManager::getInstance().setRenderThread (std::this_thread::get_id());
        auto made = std::make_unique<video::test::MemoryVideoDriver>();
        driver = made.get();
        client = std::make_unique<video::SourceVideoClientThreaded> (std::move (made));
        client->setBlockCaches (&cacheA, &cacheB);
        opened = client->openSource (colourClip().getFullPathName(), 0) && client->activate (colourClip().getFullPathName());
    }

    static constexpr std::int64_t cacheBytes = 80LL * 1024 * 1024;
    video::BlockCache cacheA { cacheBytes, 0, video::BlockCache::memory };
    video::BlockCache cacheB { cacheBytes, 0, video::BlockCache::memory };
    video::test::MemoryVideoDriver* driver = nullptr;
    std::unique_ptr<video::SourceVideoClientThreaded> client;
    bool opened = false;
};

/** Renders at 60 Hz while the deck moves at `speed` from `from`; the share of rendered frames
    that show the deck's frame, +-1. */
double followShare (Channel& channel, double from, double speed, double length)
{
    int rendered = 0, right = 0;
    const auto start = Clock::now();
    auto next = start;

    while (seconds (start) < length)
    {
        const auto t = from + speed * seconds (start) * 1000.0;
        channel.client->setPosition (t);
        channel.client->update (false);

        if (channel.driver->uploads > 0)
        {
            ++rendered;
            const auto expected = (int) std::floor (t * 25.0 / 1000.0);
            if (video::test::sameFrame (video::test::frameNumberOf (channel.driver->pixels.data(), 500), expected))
                ++right;
        }

        next += std::chrono::microseconds (16667);
        std::this_thread::sleep_until (next);
    }

    return rendered > 0 ? 100.0 * right / rendered : 0.0;
}

void followDeck (benchmark::State& state)
{
    const auto speed = (double) state.range (0) / 10.0;
    const auto length = bench_support::isSmokeRun() ? 0.5 : 8.0;
    double share = 0.0;

    for (auto _ : state)
    {
        Channel channel;
        if (! channel.opened)
        {
            state.SkipWithError ("the clip did not open");
            return;
        }

        const auto from = speed > 0.0 ? 1000.0 : 19000.0;
        // The first quarter second is the start-up after loading, not following.
        followShare (channel, from, speed, 0.25);
        share = followShare (channel, from + speed * 250.0, speed, length);
    }

    state.counters["speed"] = speed;
    state.counters["right_frames_percent"] = share;
}
BENCHMARK (followDeck)->Arg (10)->Arg (20)->Arg (-10)->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();

/** Render frames (at 60 Hz) from a jump until the picture shows the deck's frame; -1 when it
    did not within five seconds. */
int framesUntilShown (Channel& channel, double t)
{
    auto next = Clock::now();
    for (int frame = 1; frame <= 300; ++frame)
    {
        channel.client->setPosition (t);
        channel.client->update (false);
        if (channel.driver->uploads > 0
            && video::test::sameFrame (video::test::frameNumberOf (channel.driver->pixels.data(), 500), (int) std::floor (t * 25.0 / 1000.0)))
            return frame;
        next += std::chrono::microseconds (16667);
        std::this_thread::sleep_until (next);
    }
    return -1;
}

void hotCueJump (benchmark::State& state)
{
    int prepared = 0, unprepared = 0;

    for (auto _ : state)
    {
        Channel channel;
        if (! channel.opened)
        {
            state.SkipWithError ("the clip did not open");
            return;
        }

        followShare (channel, 1000.0, 1.0, 1.0);
        channel.client->handleEvent ("locatorPositionChanged", 0, 12000.0, -1, -1);
        std::this_thread::sleep_for (std::chrono::milliseconds (500));
        prepared = framesUntilShown (channel, 12000.0);
        followShare (channel, 12000.0, 1.0, 1.0);
        unprepared = framesUntilShown (channel, 5000.0);
    }

    state.counters["prepared_jump_render_frames"] = prepared;
    state.counters["unprepared_jump_ms"] = unprepared * 1000.0 / 60.0;
}
BENCHMARK (hotCueJump)->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();

void loopedPlaybackMemory (benchmark::State& state)
{
    const auto* configured = std::getenv ("ZINDO_VIDEO_LOOP_SECONDS");
    const auto length = bench_support::isSmokeRun() ? 1.0 : (configured != nullptr ? std::atof (configured) : 600.0);
    double growthMb = 0.0;

    for (auto _ : state)
    {
        Channel channel;
        if (! channel.opened)
        {
            state.SkipWithError ("the clip did not open");
            return;
        }

        // A four-second loop, with its first passes as the warm-up.
        channel.client->handleEvent ("loopChanged", 1, 4000.0, 8000.0, -1);
        const auto play = [&] (double secondsToPlay)
        {
            const auto start = Clock::now();
            auto next = start;
            while (seconds (start) < secondsToPlay)
            {
                const auto t = 4000.0 + std::fmod (seconds (start) * 1000.0, 4000.0);
                channel.client->setPosition (t);
                channel.client->update (false);
                next += std::chrono::microseconds (16667);
                std::this_thread::sleep_until (next);
            }
        };

        play (std::min (10.0, length));
        const auto before = bench_support::statusKb ("VmRSS:");
        play (length);
        growthMb = (double) (bench_support::statusKb ("VmRSS:") - before) / 1024.0;
    }

    state.counters["played_s"] = length;
    state.counters["rss_growth_mb"] = growthMb;
}
BENCHMARK (loopedPlaybackMemory)->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();

} // namespace
