#include "audio/GainUnit.h"
#include "fx/TimeTweaks.h"
#include "fx/UnitFx.h"
#include "fx/W1LimiterFx.h"
#include "vsp/Vsp.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

namespace
{

juce::AudioBuffer<float> noise (int channels, int frames)
{
    juce::AudioBuffer<float> block (channels, frames);
    juce::Random random (11);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            block.setSample (c, i, 4.0f * (random.nextFloat() - 0.5f));
    return block;
}

// One output limiter on a 256-frame stereo block, as the engine runs it per sub-block at
// 44.1 kHz (the block lasts 5.8 ms).
void limiterStereo256 (benchmark::State& state)
{
    vsp::initialise();
    core::Ref<fx::W1LimiterFx> limiter (new fx::W1LimiterFx (false));
    limiter->prepare ({ 44100.0, 256 });
    // The block is limited again on every pass; the limiter's work does not depend on the level.
    auto block = noise (2, 256);

    for (auto _ : state)
    {
        limiter->process (block);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * 256);
}
BENCHMARK (limiterStereo256);

//==============================================================================
/** A unit effect of one gain stage. */
class GainFx : public fx::UnitFx
{
public:
    GainFx() : fx::UnitFx ("Gain", std::make_unique<audio::GainUnit> (2), {}) {}

    int getNumOwnTweaks() const override { return 0; }
    const fx::TweakInfo& getOwnTweakInfo (int) const override { return fx::TweakInfo::invalid(); }
    const fx::Tweak& getOwnTweak (int) override { return fx::InvalidTweak::get(); }
    void setOwnTweak (int, const fx::Tweak&) override {}
};

// A unit effect bypassed (copy into its scratch, unit on the copy) against running in place:
// the difference is what bypass costs per 256-frame stereo block.
void unitFxBlock (benchmark::State& state)
{
    vsp::initialise();
    core::Ref<GainFx> fx (new GainFx());
    static_cast<audio::GainUnit*> (fx->getUnit())->gain = 0.5;
    fx->prepare ({ 44100.0, 256 });
    fx->setBypassed (state.range (0) != 0);
    auto block = noise (2, 256);

    for (auto _ : state)
    {
        fx->process (block);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }
    state.SetLabel (state.range (0) != 0 ? "bypassed" : "in place");
}
BENCHMARK (unitFxBlock)->Arg (0)->Arg (1);

//==============================================================================
/** Two time parameters (1..4000 ms) and one other; stores what it is told. */
class DelayParameters : public fx::ParametersWrapper
{
public:
    bool wantsTimeTweaks() const override { return true; }
    bool wantsPoller() const override { return false; }
    int getNumParameters() const override { return 3; }
    void getParameters (std::vector<fx::ParameterDescription>& list) const override
    {
        list = { { "Time", 1, 0.1 }, { "Feedback", 0, 0.5 }, { "Spread", 1, 0.0 } };
    }
    bool getTimeRange (int index, double& minimum, double& maximum) const ZINDO_REALTIME override
    {
        if (index == 1)
            return false;
        minimum = 1.0;
        maximum = 4000.0;
        return true;
    }
    void setTimeValue (int index, double value, bool) ZINDO_REALTIME override
    {
        values[index].store (value, std::memory_order_relaxed);
    }

    std::atomic<double> values[3] {};
};

class DelayFx : public fx::UnitFx
{
public:
    DelayFx() : fx::UnitFx ("Delay", std::make_unique<audio::GainUnit> (2), std::make_unique<DelayParameters>()) {}

    int getNumOwnTweaks() const override { return 3; }
    const fx::TweakInfo& getOwnTweakInfo (int) const override
    {
        static const fx::TweakInfo info;
        return info;
    }
    const fx::Tweak& getOwnTweak (int index) override { return holders[static_cast<std::size_t> (index)]; }
    void setOwnTweak (int index, const fx::Tweak& t) override { holders[static_cast<std::size_t> (index)].assign (t); }
};

// What a tempo change costs on the audio thread: both time parameters synced and following the
// continuous beat length, recomputed on every call.
void timeTweakRecompute (benchmark::State& state)
{
    core::Ref<DelayFx> fx (new DelayFx());
    fx::MultiTweak<1> on (1.0), division (0.6);
    for (int base : { 3, 7 })
    {
        fx->setTweak (base + fx::TimeTweaks::beatDivisions, division);
        fx->setTweak (base + fx::TimeTweaks::syncOnBeat, on);
    }

    double length = 500.0;
    for (auto _ : state)
    {
        length = length == 500.0 ? 500.5 : 500.0;
        fx->setBeatLength (length, true);
    }
    benchmark::DoNotOptimize (static_cast<DelayParameters*> (fx->getParametersWrapper())->values[0].load());
}
BENCHMARK (timeTweakRecompute);

} // namespace
