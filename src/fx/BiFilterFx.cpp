#include "fx/BiFilterFx.h"

#include "audio/MelScale.h"
#include "fx/TweakText.h"

namespace fx
{

void BiFilterParametersWrapper::getParameters (std::vector<ParameterDescription>& list) const
{
    for (const char* name : { "Wet/Dry", "Current filter", "Low filter Reso", "Low filter freq", "High filter Reso", "High filter freq" })
        list.push_back ({ name, 0, 0.5 });
}

//==============================================================================
BiFilterFx::BiFilterFx (int channelCount) : BiFilterFx (new audio::BiFilterUnit (channelCount)) {}

BiFilterFx::BiFilterFx (audio::BiFilterUnit* unit)
    : UnitFx ("BiFilter", std::unique_ptr<audio::Unit> (unit), std::make_unique<BiFilterParametersWrapper>()), filters (*unit)
{
}

BiFilterFx::~BiFilterFx() = default;

const TweakInfo& BiFilterFx::getOwnTweakInfo (int index) const
{
    static const TweakInfo infos[] = {
        { "Wet/Dry", TweakInfo::unipolarKind, 0, TweakInfo::readable | TweakInfo::writable, 0.5, 1 },
        { "Active filter", TweakInfo::unipolarKind, 0, TweakInfo::readable | TweakInfo::writable, 0.5, 1 },
        { "Low filter cutoff", TweakInfo::unipolarKind, 0, TweakInfo::readable | TweakInfo::writable, 0.5, 1 },
        { "Low filter reso", TweakInfo::unipolarKind, 0, TweakInfo::readable | TweakInfo::writable, 0.5, 1 },
        { "High filter cutoff", TweakInfo::unipolarKind, 0, TweakInfo::readable | TweakInfo::writable, 0.5, 1 },
        { "High filter reso", TweakInfo::unipolarKind, 0, TweakInfo::readable | TweakInfo::writable, 0.5, 1 },
    };
    return index >= 0 && index < 6 ? infos[index] : TweakInfo::invalid();
}

double BiFilterFx::cutoffFromTweak (double value, double minimumHz, double maximumHz) noexcept
{
    return audio::MelRange (minimumHz, maximumHz).hertzAt (value);
}

double BiFilterFx::tweakFromCutoff (double hertz, double minimumHz, double maximumHz) noexcept
{
    return audio::MelRange (minimumHz, maximumHz).normalisedOf (hertz);
}

const Tweak& BiFilterFx::getOwnTweak (int index)
{
    if (index < 0 || index >= 6)
        return InvalidTweak::get();

    double value = 0.0;
    const double span = maximumResonance - minimumResonance;
    switch (index)
    {
        case wetDryTweak: value = filters.getWetDry(); break;
        case activeFilterTweak: value = getMode() == 1 ? 0.0 : (getMode() == 2 ? 1.0 : 0.5); break;
        case lowCutoffTweak: value = tweakFromCutoff (getLowCutoff(), lowPassMinimumHz, lowPassMaximumHz); break;
        case lowResonanceTweak: value = (filters.getLowResonance() - minimumResonance) / span; break;
        case highCutoffTweak: value = tweakFromCutoff (getHighCutoff(), highPassMinimumHz, highPassMaximumHz); break;
        default: value = (filters.getHighResonance() - minimumResonance) / span; break;
    }
    holders[static_cast<std::size_t> (index)].setValue (value);
    return holders[static_cast<std::size_t> (index)];
}

void BiFilterFx::setOwnTweak (int index, const Tweak& tweak)
{
    if (index < 0 || index >= 6)
        return;

    const double x = tweak.getValue (0);
    const double span = maximumResonance - minimumResonance;
    switch (index)
    {
        case wetDryTweak: filters.setWetDry (x); break;
        case activeFilterTweak: filters.setMode (x < 0.5 ? 1 : (x > 0.5 ? 2 : 0)); break;
        case lowCutoffTweak: filters.setLowCutoff (cutoffFromTweak (x, lowPassMinimumHz, lowPassMaximumHz)); break;
        case lowResonanceTweak: filters.setLowResonance (x * span + minimumResonance); break;
        case highCutoffTweak: filters.setHighCutoff (cutoffFromTweak (x, highPassMinimumHz, highPassMaximumHz)); break;
        default: filters.setHighResonance (x * span + minimumResonance); break;
    }
    holders[static_cast<std::size_t> (index)].assign (tweak);
}

void BiFilterFx::getOwnTweakText (juce::String& text, int index, int valueIndex)
{
    const double value = getOwnTweak (index).getValue (valueIndex);
    switch (index)
    {
        case wetDryTweak: text = formatPercent (value); break;
        case activeFilterTweak: text = getMode() == 1 ? "LPF" : (getMode() == 2 ? "HPF" : "None"); break;
        case lowCutoffTweak: text = formatFrequency (getLowCutoff()); break;
        case highCutoffTweak: text = formatFrequency (getHighCutoff()); break;
        case lowResonanceTweak:
        case highResonanceTweak: text = juce::String (static_cast<int> (value * 100.0)) + "%"; break;
        default: text = {}; break;
    }
}

core::Ref<CombinableTweak::Combinator> BiFilterFx::createCombinator (int index)
{
    if (index == wetDryTweak)
        return new EnumerableTweakCombinator (2);
    if (index == lowResonanceTweak || index == highResonanceTweak)
        return new DefaultTweakCombinator();
    return UnitFx::createCombinator (index);
}

int BiFilterFx::getMode() const noexcept
{
    return filters.getMode();
}

double BiFilterFx::getLowCutoff() const noexcept
{
    return filters.getLowCutoff();
}

double BiFilterFx::getHighCutoff() const noexcept
{
    return filters.getHighCutoff();
}

void BiFilterFx::doProcess (juce::AudioSampleBuffer& block) ZINDO_REALTIME
{
    getUnit()->process (block);
}

} // namespace fx
