#include "audio/BrakeUnit.h"
#include "audio/LoopRollUnit.h"
#include "audio/ScratchProcessor.h"
#include "vsp/Vsp.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

// The time effects and the scratch processor on one 256-frame stereo block at 44.1 kHz. The block
// lasts 5.8 ms: the brake and the loop roll aim at 1 % of it (58 us), the scratch processor at
// speed 20 at 5 % (290 us).

constexpr int frames = 256;
constexpr double rate = 44100.0;

juce::AudioBuffer<float> noiseBlock (int count, int seed)
{
    juce::AudioBuffer<float> block (2, count);
    juce::Random random (seed);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < count; ++i)
            block.setSample (c, i, random.nextFloat() - 0.5f);
    return block;
}

/** Speed x 10 as the argument: 0.3, 1, 4 and 20. */
void scratchProcessor (benchmark::State& state)
{
    vsp::initialise();
    audio::SampleRing ring;
    ring.allocate (2, static_cast<int> (rate * 6.0));
    auto recording = noiseBlock (ring.getCapacity(), 5);
    ring.appendWrapping (recording.getArrayOfReadPointers(), recording.getNumSamples());

    audio::ScratchProcessor processor;
    processor.prepare (2, &ring, rate);
    processor.setTarget (static_cast<double> (state.range (0)) / 10.0, 0.0);
    audio::ProcessBuffer<float> view;
    view.resize (2);
    juce::AudioBuffer<float> block (2, frames);
    for (auto _ : state)
    {
        // The reads wrap around the ring: it never runs dry.
        view.viewOf (block, 0);
        processor.render (view, frames);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * frames);
}
BENCHMARK (scratchProcessor)->Arg (3)->Arg (10)->Arg (40)->Arg (200);

void brake (benchmark::State& state)
{
    vsp::initialise();
    audio::BrakeUnit unit;
    unit.setLength (6000.0);
    unit.prepare ({ rate, frames });
    unit.start();
    const auto source = noiseBlock (frames, 17);
    juce::AudioBuffer<float> block (2, frames);
    for (auto _ : state)
    {
        // Braking again before the stop: a stopped brake holds one sample and costs nothing.
        if (unit.isActive() && unit.getScratchProcessor().getSpeed() < 0.2)
            unit.stop();
        else
            unit.start();
        block.makeCopyOf (source, true);
        unit.process (block);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * frames);
}
BENCHMARK (brake);

void loopRoll (benchmark::State& state)
{
    vsp::initialise();
    audio::LoopRollUnit unit;
    unit.setLength (10.0); // a blend in every other block
    unit.prepare ({ rate, frames });
    unit.start();
    const auto source = noiseBlock (frames, 19);
    juce::AudioBuffer<float> block (2, frames);
    for (auto _ : state)
    {
        block.makeCopyOf (source, true);
        unit.process (block);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * frames);
}
BENCHMARK (loopRoll);

} // namespace
