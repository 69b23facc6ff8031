// How close to its deadlines the Silent device starts each block in paced mode, what it costs
// while the engine idles, and how well it keeps its pace on a loaded machine: the engine's
// timers and recordings run on this clock on machines without a sound card, and every CPU
// figure measured on it includes what the device itself takes.

#include "velqa/core/audio/SilentAudioIODevice.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <thread>
#include <vector>

namespace
{

struct Engine : juce::AudioIODeviceCallback
{
    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext&) override
    {
        for (int c = 0; c < numOutputs; ++c)
            juce::FloatVectorOperations::fill (outputs[c], 0.1f, numSamples);
    }

    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}
};

// One iteration: two seconds of paced blocks at 44.1 kHz; the counters give the lateness of the
// block starts against their deadlines.
void pacedJitter (benchmark::State& state)
{
    const int blockSize = static_cast<int> (state.range (0));
    std::vector<std::int64_t> lateness (velqa::SilentAudioIODevice::jitterHistory);
    double p50 = 0, p99 = 0, worst = 0;
    int xruns = 0;

    for (auto _ : state)
    {
        velqa::SilentAudioIODevice device (6, 8, velqa::SilentAudioIODevice::Mode::paced);
        Engine engine;
        juce::BigInteger ins, outs;
        ins.setRange (0, 6, true);
        outs.setRange (0, 8, true);
        device.open (ins, outs, 44100.0, blockSize);
        device.start (&engine);
        std::this_thread::sleep_for (std::chrono::seconds (2));
        device.stop();

        const int count = device.copyLateness (lateness.data(), static_cast<int> (lateness.size()));
        std::sort (lateness.begin(), lateness.begin() + count);

        if (count > 0)
        {
            p50 = static_cast<double> (lateness[static_cast<size_t> (count / 2)]);
            p99 = static_cast<double> (lateness[static_cast<size_t> (count * 99 / 100)]);
            worst = static_cast<double> (lateness[static_cast<size_t> (count - 1)]);
        }

        xruns = device.getXRunCount();
    }

    state.counters["late_p50_us"] = p50;
    state.counters["late_p99_us"] = p99;
    state.counters["late_max_us"] = worst;
    state.counters["xruns"] = xruns;
}

BENCHMARK (pacedJitter)->Arg (512)->Arg (128)->Iterations (bench_support::iterations (1))->Unit (benchmark::kMillisecond);

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + static_cast<double> (now.tv_nsec) * 1e-9;
}

/** An engine with nothing to play; it reads the CPU time of the device's thread, which is the
    thread that calls it. */
struct IdleEngine : juce::AudioIODeviceCallback
{
    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const*, int, int,
                                           const juce::AudioIODeviceCallbackContext&) override
    {
        const double now = threadCpuSeconds();
        if (first < 0.0)
            first = now;
        last.store (now - first);
    }

    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    double first = -1.0;
    std::atomic<double> last { 0.0 };
};

juce::BigInteger channels (int count)
{
    juce::BigInteger set;
    set.setRange (0, count, true);
    return set;
}

// The device's own cost while the engine idles: the CPU time of its thread over 10 s of blocks
// of 512 samples, in percent of one core (a sound card's driver thread costs next to nothing).
void idleCost (benchmark::State& state)
{
    const double seconds = bench_support::isSmokeRun() ? 0.5 : 10.0;
    double percent = 0.0;

    for (auto _ : state)
    {
        velqa::SilentAudioIODevice device (6, 8, velqa::SilentAudioIODevice::Mode::paced);
        IdleEngine engine;
        device.open (channels (6), channels (8), 44100.0, 512);
        device.start (&engine);
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
        const double elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        device.stop();
        percent = 100.0 * engine.last.load() / elapsed;
    }

    state.counters["device_cpu_percent_of_a_core"] = percent;
}

BENCHMARK (idleCost)->Iterations (bench_support::iterations (1))->Unit (benchmark::kMillisecond);

// The pace over 60 s while every core is kept busy by threads of ordinary priority (one a core,
// on top of whatever else the machine runs): the blocks rendered against the blocks the elapsed time asks for, in
// percent (0 is exact; negative is behind), with the blocks' lateness and the overruns.
void paceUnderLoad (benchmark::State& state)
{
    const double seconds = bench_support::isSmokeRun() ? 0.5 : 60.0;
    const int loaders = static_cast<int> (std::max (1u, std::thread::hardware_concurrency()));
    double paceError = 0.0, p99 = 0.0, worst = 0.0;
    int xruns = 0;

    for (auto _ : state)
    {
        std::atomic<bool> stop { false };
        std::vector<std::thread> load;
        for (int i = 0; i < loaders; ++i)
            load.emplace_back ([&stop] {
                volatile double x = 1.0;
                while (! stop.load (std::memory_order_relaxed))
                    for (int k = 0; k < 10000; ++k)
                        x = x * 1.0000001 + 1.0e-9;
            });

        velqa::SilentAudioIODevice device (6, 8, velqa::SilentAudioIODevice::Mode::paced);
        Engine engine;
        device.open (channels (6), channels (8), 44100.0, 512);
        device.start (&engine);
        // Counted from the first block on, so that the thread's start is no part of the pace.
        while (device.getBlocksRendered() == 0)
            std::this_thread::sleep_for (std::chrono::microseconds (100));
        const auto first = std::chrono::steady_clock::now();
        const auto firstBlocks = device.getBlocksRendered();
        std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
        const auto blocks = device.getBlocksRendered() - firstBlocks;
        const double elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - first).count();
        device.stop();

        stop.store (true);
        for (auto& t : load)
            t.join();

        const double expected = elapsed * 44100.0 / 512.0;
        paceError = 100.0 * (static_cast<double> (blocks) - expected) / expected;

        std::vector<std::int64_t> lateness (velqa::SilentAudioIODevice::jitterHistory);
        const int count = device.copyLateness (lateness.data(), static_cast<int> (lateness.size()));
        std::sort (lateness.begin(), lateness.begin() + count);
        if (count > 0)
        {
            p99 = static_cast<double> (lateness[static_cast<size_t> (count * 99 / 100)]);
            worst = static_cast<double> (lateness[static_cast<size_t> (count - 1)]);
        }
        xruns = device.getXRunCount();
    }

    state.counters["pace_error_percent"] = paceError;
    state.counters["late_p99_us"] = p99;
    state.counters["late_max_us"] = worst;
    state.counters["xruns"] = xruns;
    state.counters["load_threads"] = loaders;
}

BENCHMARK (paceUnderLoad)->Iterations (bench_support::iterations (1))->Unit (benchmark::kMillisecond);

} // namespace
