// The jog mailboxes between a controller's messages and the deck engine: what a pull costs on
// the audio side while the message thread posts, and whether the merged speeds come out as the
// merge rule says.

#include "velqa/ui/player/JogMailbox.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
using velqa::JogEvent;
using velqa::JogMailboxes;

constexpr double blockPeriodMs = 64.0 * 1000.0 / 48000.0; // 64 frames at 48 kHz
constexpr double postPeriodMs = 0.1;                      // 10,000 events a second

control::ControlValue::Scratch scratchAt (int index)
{
    control::ControlValue::Scratch scratch;
    scratch.touch = true;
    scratch.move = true;
    scratch.timeStamp = index * postPeriodMs;
    scratch.speed = 1.0 + 0.5 * std::sin (index * 0.01);
    return scratch;
}

// 10 s of a scratch: the message thread posts ScratchJog events at 10 kHz while the audio side
// pulls once per 64-frame block. Afterwards the posts are replayed on one thread, pulling where
// the audio side did, and every speed it pulled is compared with the replay's.
void BM_JogMailboxes_PullWhilePosting (benchmark::State& state)
{
    const double seconds = static_cast<double> (state.range (0));
    const int postCount = static_cast<int> (seconds * 1000.0 / postPeriodMs);
    const int maxPulls = static_cast<int> (seconds * 1000.0 / blockPeriodMs) + 16;

    for (auto _ : state)
    {
        JogMailboxes boxes;
        std::vector<double> pullNs (static_cast<std::size_t> (maxPulls), 0.0);
        std::vector<JogEvent> pulled (static_cast<std::size_t> (maxPulls));
        std::vector<char> took (static_cast<std::size_t> (maxPulls), 0);
        std::atomic<bool> posting { true };
        int pulls = 0;

        std::thread audio ([&]
        {
            auto next = Clock::now();
            const auto period = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double, std::milli> (blockPeriodMs));

            while (posting.load (std::memory_order_relaxed) && pulls < maxPulls)
            {
                next += period;
                std::this_thread::sleep_until (next);
                const auto i = static_cast<std::size_t> (pulls++);
                const auto start = Clock::now();
                took[i] = boxes.pull (pulled[i]) ? 1 : 0;
                pullNs[i] = std::chrono::duration<double, std::nano> (Clock::now() - start).count();
            }
        });

        auto next = Clock::now();
        const auto period = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double, std::milli> (postPeriodMs));

        for (int k = 0; k < postCount; ++k)
        {
            next += period;
            std::this_thread::sleep_until (next);
            boxes.post (0, scratchAt (k));
        }

        posting = false;
        audio.join();

        // The replay: the same posts, pulled right after the last event each real pull took.
        JogMailboxes replay;
        int mismatches = 0, taken = 0, k = 0;

        for (int p = 0; p < pulls; ++p)
        {
            if (! took[static_cast<std::size_t> (p)])
                continue;

            const auto& event = pulled[static_cast<std::size_t> (p)];
            const int last = static_cast<int> (std::lround (event.timeStamp / postPeriodMs));

            for (; k <= last && k < postCount; ++k)
                replay.post (0, scratchAt (k));

            JogEvent expected;
            replay.pull (expected);
            ++taken;

            if (std::abs (expected.speed - event.speed) > 1e-12)
                ++mismatches;
        }

        std::vector<double> sorted (pullNs.begin(), pullNs.begin() + pulls);
        std::sort (sorted.begin(), sorted.end());
        double sum = 0.0;
        for (const auto v : sorted)
            sum += v;

        const double mean = pulls > 0 ? sum / pulls : 0.0;
        const double p999 = pulls > 0 ? sorted[static_cast<std::size_t> (0.999 * (pulls - 1))] : 0.0;
        const double worst = pulls > 0 ? sorted.back() : 0.0;

        state.counters["posts"] = postCount;
        state.counters["pulls"] = pulls;
        state.counters["pulls_with_event"] = taken;
        state.counters["speed_mismatches"] = mismatches;
        state.counters["pull_mean_ns"] = mean;
        state.counters["pull_p999_ns"] = p999;
        state.counters["pull_max_ns"] = worst;
        state.counters["pull_mean_share_of_block_pct"] = 100.0 * mean / (blockPeriodMs * 1e6);
    }
}
BENCHMARK (BM_JogMailboxes_PullWhilePosting)->Arg (10)->Iterations (bench_support::iterations (1))->Unit (benchmark::kMillisecond)->UseRealTime();

// A post and the pull that takes it out of the last mailbox (the longest look), uncontended.
void BM_JogMailboxes_PostThenPull (benchmark::State& state)
{
    JogMailboxes boxes;
    JogEvent event;
    const auto scratch = scratchAt (1);

    for (auto _ : state)
    {
        boxes.post (3, scratch);
        benchmark::DoNotOptimize (boxes.pull (event));
    }
}
BENCHMARK (BM_JogMailboxes_PostThenPull);

// A pull with nothing pending: four try-locks.
void BM_JogMailboxes_PullNothing (benchmark::State& state)
{
    JogMailboxes boxes;
    JogEvent event;

    for (auto _ : state)
        benchmark::DoNotOptimize (boxes.pull (event));
}
BENCHMARK (BM_JogMailboxes_PullNothing);

// One post merged into a pending event.
void BM_JogMailboxes_Post (benchmark::State& state)
{
    JogMailboxes boxes;
    int k = 0;

    for (auto _ : state)
        boxes.post (0, scratchAt (k++));
}
BENCHMARK (BM_JogMailboxes_Post);

} // namespace
