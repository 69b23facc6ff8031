// One 256-frame stereo block at 44.1 kHz through each effect-line processor, at settings that
// make it work hardest: the budget per block is 5.8 ms, the target 1 % of it (58 us).

#include "xfx/CatalogueDsps.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

constexpr int frames = 256;

template <typename D>
void runBlocks (benchmark::State& state, D& dsp)
{
    std::vector<float> block (2 * frames);
    float phase = 0.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < frames; ++i)
        {
            block[static_cast<std::size_t> (2 * i)] = block[static_cast<std::size_t> (2 * i + 1)] = 0.5f * std::sin (phase);
            phase += 0.0627f;
        }
        dsp.process (block.data(), frames, 0);
        benchmark::DoNotOptimize (block.data());
    }
}

void lowPass (benchmark::State& state)
{
    xfx::LowPassDsp dsp;
    dsp.setParameterValue (0, 1.0f);
    dsp.setParameterValue (4, 1.0f); // saturating
    runBlocks (state, dsp);
}

void hiPassTenStages (benchmark::State& state)
{
    xfx::HiPassDsp dsp;
    dsp.setParameterValue (3, 10.0f);
    dsp.setParameterValue (1, 500.0f);
    runBlocks (state, dsp);
}

void delay (benchmark::State& state)
{
    xfx::DelayDsp dsp;
    dsp.setParameterValue (1, 375.0f);
    runBlocks (state, dsp);
}

void flanger (benchmark::State& state)
{
    xfx::FlangerDsp dsp;
    dsp.setParameterValue (4, static_cast<float> (state.range (0))); // shape: sine or held random
    runBlocks (state, dsp);
}

BENCHMARK (lowPass);
BENCHMARK (hiPassTenStages);
BENCHMARK (delay);
BENCHMARK (flanger)->Arg (1)->Arg (5);

} // namespace
