// How close to its deadlines the Silent device starts each block in paced mode: the engine's
// timers and recordings run on this clock on machines without a sound card.

#include "velqa/core/audio/SilentAudioIODevice.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

} // namespace
