#include "fx/LevellerFx.h"

#include <cmath>

namespace fx
{

namespace
{

juce::String nameOf (const Fx* inner)
{
    return (inner != nullptr ? inner->getName() : juce::String()) + "Modulator";
}

audio::BusLayout busesOf (Fx* inner)
{
    audio::BusLayout layout;
    if (inner != nullptr)
        inner->describeBuses (layout);
    return layout;
}

} // namespace

LevellerFx::LevellerFx (Fx* innerFx) : Fx (nameOf (innerFx)), inner (innerFx)
{
    const auto layout = busesOf (innerFx);
    inputGain = std::make_unique<audio::GainUnit> (layout.inputCount);
    outputGain = std::make_unique<audio::GainUnit> (layout.outputCount);
}

LevellerFx::~LevellerFx()
{
    // The gain stages go before the inner effect is let go.
    inputGain.reset();
    outputGain.reset();
}

const TweakInfo& LevellerFx::getOwnTweakInfo (int index) const
{
    static const TweakInfo infos[2] = {
        { "Input gain", TweakInfo::unipolarKind, 0, TweakInfo::readable | TweakInfo::writable, 1.0, 1 },
        { "Output gain", TweakInfo::unipolarKind, 0, TweakInfo::readable | TweakInfo::writable, 1.0, 1 },
    };
    return index == 0 || index == 1 ? infos[index] : TweakInfo::invalid();
}

audio::GainUnit* LevellerFx::stage (int index) const noexcept
{
    return index == inputGainTweak ? inputGain.get() : (index == outputGainTweak ? outputGain.get() : nullptr);
}

double LevellerFx::getGainDb (int index) const noexcept
{
    const double g = stage (index)->gain.load (std::memory_order_relaxed);
    return g == 0.0 ? minimumDb : decibelFactor * std::log10 (g);
}

const Tweak& LevellerFx::getOwnTweak (int index)
{
    if (stage (index) == nullptr)
        return InvalidTweak::get();
    holders[index].setValue ((getGainDb (index) - minimumDb) / spanDb);
    return holders[index];
}

void LevellerFx::setOwnTweak (int index, const Tweak& tweak)
{
    auto* s = stage (index);
    if (s == nullptr)
        return;
    const double x = tweak.getFirstValue();
    s->gain.store (std::pow (10.0, (x * spanDb + minimumDb) / decibelFactor), std::memory_order_relaxed);
    holders[index].assign (tweak);
}

void LevellerFx::getOwnTweakText (juce::String& text, int index, int)
{
    text = stage (index) != nullptr ? juce::String::formatted ("%2.1fdB", getGainDb (index)) : juce::String();
}

core::Ref<CombinableTweak::Combinator> LevellerFx::createCombinator (int)
{
    return new RMSTweakCombinator();
}

void LevellerFx::setBypassed (bool b)
{
    inputGain->unity.store (b, std::memory_order_relaxed);
    if (inner != nullptr)
        inner->setBypassed (b);
    outputGain->unity.store (b, std::memory_order_relaxed);
}

void LevellerFx::doDescribeBuses (audio::BusLayout& layout)
{
    if (inner != nullptr)
        inner->describeBuses (layout);
}

void LevellerFx::doPrepare (const audio::UnitSetup& setup)
{
    inputGain->prepare (setup);
    if (inner != nullptr)
        inner->prepare (setup);
    outputGain->prepare (setup);
}

void LevellerFx::doProcess (juce::AudioSampleBuffer& block) ZINDO_REALTIME
{
    inputGain->process (block);
    if (inner != nullptr)
        inner->process (block);
    outputGain->process (block);
}

void LevellerFx::doRelease()
{
    inputGain->release();
    if (inner != nullptr)
        inner->release();
    outputGain->release();
}

void LevellerFx::activationChanged (int mode)
{
    if (inner != nullptr)
        inner->requestActivation (mode);
}

} // namespace fx
