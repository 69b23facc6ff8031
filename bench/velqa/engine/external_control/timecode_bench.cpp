// The timecode decoders' cost: 60 s of generated stereo at 44.1 kHz, decoded in 512-frame
// blocks, for the vinyl, the control CD and the sine. The signal is made once, outside the
// timing: normal play at 1.0, and a mixed movement (start ramp, wow and flutter, a reversal,
// scratching, a lift and a needle drop) with noise at 30 dB.
//
// The counter x_realtime is seconds of audio decoded per second: 200 means one deck takes half a
// percent of a core; blocks_per_s is its inverse cost per block. The code tables are built before timing starts, as the program
// builds them on the message thread when it makes the first vinyl medium.
#include "velqa/engine/external_control/TimecodeDecoder.h"
#include "velqa/engine/external_control/VinylPositionCode.h"
#include "velqa/engine/external_control/signals/TimecodeSignals.h"
#include "vsp/Vsp.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
using namespace velqa;
using namespace velqa::signals;

constexpr double rate = 44100.0;
constexpr int block = 512;
constexpr double seconds = 60.0;

struct Stereo
{
    std::vector<float> left, right;
};

Motion mixedMotion()
{
    auto m = Motion::constant (0.0, 0.0);
    m.thenRamp (0.0, 1.0, 0.5).thenConstant (1.0, 20.0).thenRamp (1.0, -1.0, 0.5).thenConstant (-1.0, 5.0)
        .thenScratch (0.0, 3.0, 3.0, 4.0).thenLift (1.0).thenDrop (200000.0, 1.0, 29.0);
    m.wowAndFlutter = true;
    return m;
}

Stereo make (int kind, bool mixed)
{
    Impairments impairments;
    if (mixed)
        impairments.noiseSnrDb = 30.0;
    const auto motion = mixed ? mixedMotion() : Motion::constant (1.0, seconds);
    std::unique_ptr<TimecodeSignal> signal;
    if (kind == 0)
        signal = std::make_unique<VinylSignal> (rate, motion, impairments, 100000.0);
    else if (kind == 1)
        signal = std::make_unique<CdSignal> (rate, motion, impairments, 100000.0);
    else
        signal = std::make_unique<SineSignal> (rate, motion, impairments, 0.0);
    Stereo s;
    const auto frames = static_cast<size_t> (seconds * rate);
    s.left.resize (frames);
    s.right.resize (frames);
    signal->render (s.left.data(), s.right.data(), static_cast<int> (frames));
    return s;
}

const Stereo& signalOf (int kind, bool mixed)
{
    static std::unique_ptr<Stereo> cache[3][2];
    auto& slot = cache[kind][mixed ? 1 : 0];
    if (slot == nullptr)
        slot = std::make_unique<Stereo> (make (kind, mixed));
    return *slot;
}

void decodeMinute (benchmark::State& state)
{
    vsp::initialise();
    VinylPositionCode::get();
    const int kind = static_cast<int> (state.range (0));
    const bool mixed = state.range (1) != 0;
    const auto& s = signalOf (kind, mixed);
    const int modes[] = { TimecodeDecoder::vinylMode, TimecodeDecoder::cdMode, TimecodeDecoder::sineMode };
    const int blocks = static_cast<int> (s.left.size()) / block;

    for (auto _ : state)
    {
        state.PauseTiming();
        TimecodeDecoder decoder (modes[kind]);
        decoder.prepare (rate, block);
        state.ResumeTiming();
        for (int b = 0; b < blocks; ++b)
        {
            const float* channels[2] = { s.left.data(), s.right.data() };
            decoder.process (channels, b * block, block);
        }
        benchmark::DoNotOptimize (decoder.getOutputPosition());
    }
    state.counters["x_realtime"] = benchmark::Counter (seconds * static_cast<double> (state.iterations()),
                                                      benchmark::Counter::kIsRate);
    // Decode cost per 512-frame block (11.6 ms of audio) is the inverse of this.
    state.counters["blocks_per_s"] = benchmark::Counter (static_cast<double> (blocks) * static_cast<double> (state.iterations()),
                                                        benchmark::Counter::kIsRate);
    state.SetLabel (std::string (kind == 0 ? "vinyl" : kind == 1 ? "cd" : "sine") + (mixed ? " mixed" : " normal"));
}

} // namespace

BENCHMARK (decodeMinute)->ArgsProduct ({ { 0, 1, 2 }, { 0, 1 } })->Unit (benchmark::kMillisecond)->UseRealTime();
