// The tablet link's speed on the loopback address: a tablet message to the host's callback,
// the jog timer's period (idle and with 16 busy threads), peak frames at 2000 per second, and
// the time deleteKrelix takes right after a disconnection or while it listens (target: at most
// 3.5 s; its threads are woken, not waited out).
// The figures are counters in milliseconds (or frames); the wall times are not the point.

#include "krelix/FakeTablet.h"
#include "krelix/PortLock.h"
#include "krelix/RecordingHost.h"

#include "KrelixExports.h"
#include "Testing.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
using namespace std::chrono_literals;
using krelix::test::Bytes;
using krelix::test::FakeTablet;
using krelix::test::RecordingHost;

/** A connected, accepted tablet for the length of one benchmark. */
struct Link
{
    krelix::test::PortLock portLock;
    RecordingHost host;
    FakeTablet tablet;
    bool ready = false;

    Link()
    {
        krelix::testing::setListenAddress ("127.0.0.1");
        krelix::testing::setBonjourLibrary ("libdns_sd-not-loaded-by-the-benchmark.so.1");
        krelix::testing::setTraceSink (nullptr);
        initKrelix();
        setKrelixCallbacks (&host);
        ready = portLock.isHeld() && waitForIPadConnection() == 0 && tablet.connect() && tablet.handshake()
             && tablet.read (3) == Bytes { 0xFF, 0xFF, 0xFF };
    }

    ~Link()
    {
        disconnectKrelix();
        setKrelixCallbacks (nullptr);
        deleteKrelix();
    }
};

double percentile (std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;

    std::sort (values.begin(), values.end());
    return values[std::min (values.size() - 1, static_cast<std::size_t> (fraction * static_cast<double> (values.size())))];
}

void tabletMessageToHost (benchmark::State& state)
{
    Link link;

    if (! link.ready)
    {
        state.SkipWithError ("no link");
        return;
    }

    constexpr int messages = 10000;
    std::vector<double> latencies;
    latencies.reserve (messages);

    for (auto _ : state)
    {
        for (int i = 0; i < messages; ++i)
        {
            const auto sent = RecordingHost::Clock::now();
            link.tablet.send ({ 0xB2, static_cast<std::uint8_t> (i & 0x7F), 0x01 });

            if (! link.host.waitFor ([] (auto& m) { return ! m.empty(); }, 1000ms))
                break;

            latencies.push_back (std::chrono::duration<double, std::milli> (link.host.received().front().time - sent).count());
            link.host.clear();
        }
    }

    state.counters["p50_ms"] = percentile (latencies, 0.50);
    state.counters["p99_ms"] = percentile (latencies, 0.99);
    state.counters["messages"] = static_cast<double> (latencies.size());
}

void jogTickJitter (benchmark::State& state)
{
    const int busyThreads = static_cast<int> (state.range (0));
    Link link;

    if (! link.ready)
    {
        state.SkipWithError ("no link");
        return;
    }

    std::atomic<bool> stop { false };
    std::vector<std::thread> busy;

    for (int i = 0; i < busyThreads; ++i)
        busy.emplace_back ([&stop] { while (! stop.load (std::memory_order_relaxed)) {} });

    std::vector<double> jitter;

    for (auto _ : state)
    {
        constexpr std::size_t ticks = 150;
        link.tablet.send ({ 0x90, 0x16, 0x7F });
        link.host.waitFor ([] (auto& m) { return m.size() >= ticks + 1; }, 10s);
        link.tablet.send ({ 0x90, 0x16, 0x00 });
        const auto messages = link.host.received();

        for (std::size_t i = 2; i < messages.size() && i <= ticks; ++i)
            jitter.push_back (std::abs (std::chrono::duration<double, std::milli> (messages[i].time - messages[i - 1].time).count() - 20.0));
    }

    stop = true;

    for (auto& thread : busy)
        thread.join();

    state.counters["p95_jitter_ms"] = percentile (jitter, 0.95);
    state.counters["max_jitter_ms"] = percentile (jitter, 1.0);
}

void peakFrames (benchmark::State& state)
{
    Link link;

    if (! link.ready)
    {
        state.SkipWithError ("no link");
        return;
    }

    constexpr int perSecond = 2000;
    constexpr int seconds = 2;
    constexpr int senders = 2;
    constexpr int frames = perSecond * seconds;
    int lost = 0, interleaved = 0, received = 0;
    double elapsed = 0.0;

    for (auto _ : state)
    {
        const auto began = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;

        for (int s = 0; s < senders; ++s)
        {
            threads.emplace_back ([s, began]
            {
                const Bytes peaks (220, static_cast<std::uint8_t> (s + 1));

                for (int i = 0; i < frames / senders; ++i)
                {
                    std::this_thread::sleep_until (began + std::chrono::microseconds (1000000LL * i * senders / perSecond));
                    sendMidiSysexPeaks (peaks.data(), static_cast<int> (peaks.size()), s);
                }
            });
        }

        for (received = 0; received < frames; ++received)
        {
            const auto frame = link.tablet.read (226, 2000ms);

            if (frame.size() != 226)
                break;

            const auto fill = static_cast<std::uint8_t> (frame[2] + 1);
            interleaved += frame[0] != 0xF0 || frame[225] != 0x7F
                        || ! std::all_of (frame.begin() + 5, frame.end() - 1, [fill] (auto b) { return b == fill; });
        }

        for (auto& thread : threads)
            thread.join();

        elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - began).count();
        lost = frames - received;
    }

    state.counters["frames_per_s"] = received / elapsed;
    state.counters["lost"] = lost;
    state.counters["interleaved"] = interleaved;
}
void deleteRightAfterDisconnectOrWhileListening (benchmark::State& state)
{
    const bool connectFirst = state.range (0) != 0;
    krelix::test::PortLock portLock;

    if (! portLock.isHeld())
    {
        state.SkipWithError ("the tablet ports are taken");
        return;
    }

    krelix::testing::setListenAddress ("127.0.0.1");
    krelix::testing::setBonjourLibrary ("libdns_sd-not-loaded-by-the-benchmark.so.1");
    krelix::testing::setTraceSink (nullptr);
    std::vector<double> took;

    for (auto _ : state)
    {
        RecordingHost host;
        FakeTablet tablet;
        initKrelix();
        setKrelixCallbacks (&host);
        const bool ready = waitForIPadConnection() == 0
                        && (! connectFirst || (tablet.connect() && tablet.handshake() && tablet.read (3) == Bytes { 0xFF, 0xFF, 0xFF }));

        if (connectFirst)
            disconnectKrelix();

        const auto began = std::chrono::steady_clock::now();
        setKrelixCallbacks (nullptr);
        deleteKrelix();
        took.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - began).count());

        if (! ready)
        {
            state.SkipWithError ("no link");
            return;
        }
    }

    state.counters["p50_ms"] = percentile (took, 0.50);
    state.counters["max_ms"] = percentile (took, 1.0);
}
} // namespace

BENCHMARK (tabletMessageToHost)->Iterations (bench_support::iterations (1))->Unit (benchmark::kMillisecond);
BENCHMARK (jogTickJitter)->Arg (0)->Arg (16)->Iterations (bench_support::iterations (1))->Unit (benchmark::kMillisecond);
BENCHMARK (peakFrames)->Iterations (bench_support::iterations (1))->Unit (benchmark::kMillisecond);
BENCHMARK (deleteRightAfterDisconnectOrWhileListening)->Arg (1)->Arg (0)->Iterations (bench_support::iterations (5))->Unit (benchmark::kMillisecond);
