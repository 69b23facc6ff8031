#include "fx/NoiseFx.h"

#include "audio/MelScale.h"
#include "fx/TweakText.h"

#include <cmath>

namespace fx
{

namespace
{

const audio::MelRange& centreRange()
{
    static const audio::MelRange range (100.0, 14000.0);
    return range;
}

double decibelValue (double gain, double floorDb, double span)
{
    return gain > 0.0 ? (20.0 * std::log10 (gain) - floorDb) / span : 0.0;
}

} // namespace

void NoiseParametersWrapper::getParameters (std::vector<ParameterDescription>& list) const
{
    list.push_back ({ "Dry level", 0, 0.5 });
    list.push_back ({ "Filter Q", 0, 0.5 });
    list.push_back ({ "Filter frequency", 0, 0.1 });
    list.push_back ({ "Filter gain", 0, 0.5 });
    list.push_back ({ "Mix level", 0, 0.5 });
}

NoiseFx::NoiseFx() : NoiseFx (new audio::NoiseUnit (2)) {}

NoiseFx::NoiseFx (audio::NoiseUnit* unit)
    : UnitFx ("Noise", std::unique_ptr<audio::Unit> (unit), std::make_unique<NoiseParametersWrapper>()), noise (*unit)
{
}

NoiseFx::~NoiseFx() = default;

const TweakInfo& NoiseFx::getOwnTweakInfo (int index) const
{
    constexpr auto readWrite = TweakInfo::readable | TweakInfo::writable;
    static const TweakInfo infos[tweakCount] = {
        { "Dry level", TweakInfo::unipolarKind, 0, readWrite, 0.5, 1 },
        { "Filter frequency", TweakInfo::unipolarKind, 0, readWrite, 0.5, 1 },
        { "Filter resonance", TweakInfo::unipolarKind, 0, readWrite, 0.5, 1 },
        { "Filter gain", TweakInfo::unipolarKind, 0, readWrite, 0.5, 1 },
        { "Mix level", TweakInfo::unipolarKind, 0, readWrite, 0.5, 1 },
    };
    return index >= 0 && index < tweakCount ? infos[index] : TweakInfo::invalid();
}

const Tweak& NoiseFx::getOwnTweak (int index)
{
    if (index < 0 || index >= tweakCount)
        return InvalidTweak::get();

    double value = 0.0;
    switch (index)
    {
        case dryLevelTweak: value = decibelValue (noise.getDry(), -96.0, 99.0); break;
        case frequencyTweak: value = centreRange().normalisedOf (noise.getFrequency()); break;
        case resonanceTweak: value = (noise.getQ() - 0.1) / 14.9; break;
        case gainTweak: value = decibelValue (noise.getNoiseGain(), -24.0, 48.0); break;
        default: value = noise.getMix(); break;
    }
    auto& holder = holders[static_cast<std::size_t> (index)];
    holder.setValue (value);
    return holder;
}

void NoiseFx::setOwnTweak (int index, const Tweak& tweak)
{
    if (index < 0 || index >= tweakCount)
        return;

    const double v = tweak.getValue (0);
    switch (index)
    {
        case dryLevelTweak: noise.setDry (std::pow (10.0, (99.0 * v - 96.0) / 20.0)); break;
        case frequencyTweak: noise.setFrequency (centreRange().hertzAt (v)); break;
        case resonanceTweak: noise.setQ (0.1 + 14.9 * v); break;
        case gainTweak: noise.setNoiseGain (std::pow (10.0, (48.0 * v - 24.0) / 20.0)); break;
        default: noise.setMix (v); break;
    }
    holders[static_cast<std::size_t> (index)].assign (tweak);
}

void NoiseFx::getOwnTweakText (juce::String& text, int index, int valueIndex)
{
    switch (index)
    {
        case dryLevelTweak: text = formatDecibelsFs (decibelsOrFloor (noise.getDry(), -96.0)); break;
        case frequencyTweak: text = formatFrequency (noise.getFrequency()); break;
        case resonanceTweak: text = formatWholePercent ((noise.getQ() - 0.1) / 14.9); break;
        case gainTweak: text = formatDecibelsFs (decibelsOrFloor (noise.getNoiseGain(), -24.0)); break;
        case mixTweak: text = formatPercent (noise.getMix()); break;
        default: UnitFx::getOwnTweakText (text, index, valueIndex); break;
    }
}

core::Ref<CombinableTweak::Combinator> NoiseFx::createCombinator (int index)
{
    if (index == dryLevelTweak)
        return new DefaultTweakCombinator();
    return UnitFx::createCombinator (index);
}

} // namespace fx
