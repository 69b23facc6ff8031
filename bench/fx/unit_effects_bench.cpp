#include "audio/AutoFilterUnit.h"
#include "audio/BiFilterUnit.h"
#include "audio/BitCrusherUnit.h"
#include "audio/NoiseUnit.h"
#include "audio/PhaserUnit.h"
#include "audio/ReverbUnit.h"
#include "audio/TremoloUnit.h"
#include "fx/BiFilterFx.h"
#include "vsp/Vsp.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

// Each unit effect on one 256-frame stereo block at 44.1 kHz, set up to do all of its work
// (oscillators sweeping, filters on, tails ringing). The block lasts 5.8 ms: 1 % is 58 us.

constexpr int frames = 256;

// The units make their filters and generators on the installed back end when they are built.
[[maybe_unused]] const bool backendInstalled = [] {
    vsp::initialise();
    return true;
}();

juce::AudioBuffer<float> noiseBlock()
{
    juce::AudioBuffer<float> block (2, frames);
    juce::Random random (17);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            block.setSample (c, i, random.nextFloat() - 0.5f);
    return block;
}

/** One block, kept out of line so that an instruction count (callgrind with --toggle-collect on
    this function) can divide by its calls. */
[[gnu::noinline]] void processOneBlock (audio::Unit& unit, juce::AudioBuffer<float>& block)
{
    unit.process (block);
}

template <typename Configure>
void runUnit (benchmark::State& state, audio::Unit& unit, Configure configure)
{
    configure();
    unit.prepare ({ 44100.0, frames });
    const auto source = noiseBlock();
    juce::AudioBuffer<float> block (2, frames);
    for (auto _ : state)
    {
        // A fresh copy each time: processed output fed back in would drift to silence or
        // denormals and measure something else.
        block.makeCopyOf (source, true);
        processOneBlock (unit, block);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * frames);
}

void tremolo (benchmark::State& state)
{
    audio::TremoloUnit unit;
    runUnit (state, unit, [&] { unit.setKind (audio::TremoloUnit::sine); unit.setRate (4.0); unit.setDepth (0.8); });
}
BENCHMARK (tremolo);

void phaser (benchmark::State& state)
{
    audio::PhaserUnit unit;
    runUnit (state, unit, [&] { unit.setDepth (0.7); unit.start(); });
}
BENCHMARK (phaser);

void autoFilter (benchmark::State& state)
{
    audio::AutoFilterUnit unit;
    runUnit (state, unit, [&] {
        unit.set (audio::AutoFilterUnit::depth, 0.8);
        unit.set (audio::AutoFilterUnit::lowMaxGain, 3.0);
        unit.setLfoKind (1);
        unit.setLfoRate (2.0);
    });
}
BENCHMARK (autoFilter);

void biFilterUnit (benchmark::State& state)
{
    audio::BiFilterUnit unit (2);
    runUnit (state, unit, [&] { unit.setMode (audio::BiFilterUnit::lowPassMode); unit.setLowCutoff (800.0); });
}
BENCHMARK (biFilterUnit);

void biFilterEffect (benchmark::State& state)
{
    core::Ref<fx::BiFilterFx> effect (new fx::BiFilterFx (2));
    effect->setBypassed (false);
    effect->setTweak (fx::BiFilterFx::activeFilterTweak, fx::MultiTweak<1> (0.0));
    runUnit (state, *effect, [] {});
}
BENCHMARK (biFilterEffect);

void reverb (benchmark::State& state)
{
    audio::ReverbUnit unit;
    runUnit (state, unit, [&] { unit.set (audio::ReverbUnit::roomSize, 0.8); });
}
BENCHMARK (reverb);

void bitCrusher (benchmark::State& state)
{
    audio::BitCrusherUnit unit;
    runUnit (state, unit, [&] { unit.setBits (6); unit.setFilterGain (2.0); });
}
BENCHMARK (bitCrusher);

void noise (benchmark::State& state)
{
    audio::NoiseUnit unit;
    runUnit (state, unit, [&] { unit.setDry (0.5); unit.setFrequency (1500.0); });
}
BENCHMARK (noise);

} // namespace
