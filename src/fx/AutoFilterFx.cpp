#include "fx/AutoFilterFx.h"

#include "fx/TweakText.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace fx
{

namespace
{

constexpr auto readWrite = TweakInfo::readable | TweakInfo::writable;
const char* const lfoKindNames[] = { "square", "sine", "triangle" };

const audio::MelRange& sweepRange()
{
    static const audio::MelRange range (20.0, 22050.0);
    return range;
}

/** What each tweak drives in the unit (the kind has a setter of its own). */
audio::AutoFilterUnit::Parameter parameterOf (int index) noexcept
{
    using P = audio::AutoFilterUnit;
    static constexpr P::Parameter map[AutoFilterFx::tweakCount] = {
        P::depth,           P::dryGain,          P::depth /* kind */, P::lfoRate,         P::lowQ,
        P::lowMinFrequency, P::lowMaxFrequency,  P::lowMinGain,       P::lowMaxGain,      P::lowMix,
        P::highQ,           P::highMinFrequency, P::highMaxFrequency, P::highMinGain,     P::highMaxGain,
        P::highMix,
    };
    return map[index];
}

enum class Mapping
{
    linear,
    dryDecibels,
    kind,
    rate,
    resonance,
    frequency,
    shelfDecibels
};

Mapping mappingOf (int index) noexcept
{
    switch (index)
    {
        case AutoFilterFx::dryLevelTweak: return Mapping::dryDecibels;
        case AutoFilterFx::lfoKindTweak: return Mapping::kind;
        case AutoFilterFx::lfoRateTweak: return Mapping::rate;
        case AutoFilterFx::lowResonanceTweak:
        case AutoFilterFx::highResonanceTweak: return Mapping::resonance;
        case AutoFilterFx::lowMinFrequencyTweak:
        case AutoFilterFx::lowMaxFrequencyTweak:
        case AutoFilterFx::highMinFrequencyTweak:
        case AutoFilterFx::highMaxFrequencyTweak: return Mapping::frequency;
        case AutoFilterFx::lowMinGainTweak:
        case AutoFilterFx::lowMaxGainTweak:
        case AutoFilterFx::highMinGainTweak:
        case AutoFilterFx::highMaxGainTweak: return Mapping::shelfDecibels;
        default: return Mapping::linear;
    }
}

} // namespace

double AutoFilterFx::naturalOf (int index, double v) noexcept
{
    switch (mappingOf (index))
    {
        case Mapping::dryDecibels: return std::pow (10.0, (102.0 * v - 96.0) / 20.0);
        case Mapping::kind: return static_cast<int> (2.0 * v);
        case Mapping::rate: return AutoFilterParametersWrapper::rateMin + AutoFilterParametersWrapper::rateRange * v;
        case Mapping::resonance: return 0.1 + 14.9 * v;
        case Mapping::frequency: return sweepRange().hertzAt (v);
        case Mapping::shelfDecibels: return std::pow (10.0, (24.0 * v - 12.0) / 20.0);
        default: return v;
    }
}

double AutoFilterFx::normalisedOf (int index, double x) noexcept
{
    switch (mappingOf (index))
    {
        case Mapping::dryDecibels: return x > 0.0 ? (20.0 * std::log10 (x) + 96.0) / 102.0 : 0.0;
        case Mapping::kind: return x * 0.5;
        case Mapping::rate: return (x - AutoFilterParametersWrapper::rateMin) / AutoFilterParametersWrapper::rateRange;
        case Mapping::resonance: return (x - 0.1) / 14.9;
        case Mapping::frequency: return sweepRange().normalisedOf (x);
        case Mapping::shelfDecibels: return x > 0.0 ? (20.0 * std::log10 (x) + 12.0) / 24.0 : 0.0;
        default: return x;
    }
}

void AutoFilterParametersWrapper::getParameters (std::vector<ParameterDescription>& list) const
{
    static const char* const names[AutoFilterFx::tweakCount] = {
        "Depth",               "Dry level",           "LfoKind",             "LfoRate",
        "Low filter Q",        "Low filter min freq", "Low filter max freq", "Low filter min gain",
        "Low filter max gain", "Low mix level",       "High filter Q",       "High filter min freq",
        "High filter max freq", "High filter min gain", "High filter max gain", "High mix level",
    };
    for (int i = 0; i < AutoFilterFx::tweakCount; ++i)
    {
        const bool minFrequency = i == AutoFilterFx::lowMinFrequencyTweak || i == AutoFilterFx::highMinFrequencyTweak;
        list.push_back ({ names[i], i == AutoFilterFx::lfoRateTweak ? 1 : 0, minFrequency ? 0.1 : 0.5 });
    }
}

bool AutoFilterParametersWrapper::getTimeRange (int parameterIndex, double& minimum, double& maximum) const ZINDO_REALTIME
{
    if (parameterIndex != AutoFilterFx::lfoRateTweak)
        return false;
    minimum = 20.0;
    maximum = 100000.0;
    return true;
}

void AutoFilterParametersWrapper::setTimeValue (int parameterIndex, double value, bool normalised) ZINDO_REALTIME
{
    if (parameterIndex != AutoFilterFx::lfoRateTweak)
        return;
    if (normalised)
        filter.setLfoRate (rateMin + value * rateRange);
    else if (value > 0.0)
        filter.setLfoRate (1000.0 / value);
}

//==============================================================================
AutoFilterFx::AutoFilterFx() : AutoFilterFx (new audio::AutoFilterUnit (2)) {}

AutoFilterFx::AutoFilterFx (audio::AutoFilterUnit* unit)
    : UnitFx ("AutoFilter", std::unique_ptr<audio::Unit> (unit), std::make_unique<AutoFilterParametersWrapper> (*unit)),
      filter (*unit)
{
}

AutoFilterFx::~AutoFilterFx() = default;

const TweakInfo& AutoFilterFx::getOwnTweakInfo (int index) const
{
    static const auto infos = [] {
        static const char* const names[tweakCount] = {
            "Depth",         "Dry level",      "Lfo kind",      "Lfo rate",      "Low resonance",  "Low min freq",
            "Low max freq",  "Low min gain",   "Low max gain",  "Low mix level", "High resonance", "High min freq",
            "High max freq", "High min gain",  "High max gain", "High mix level",
        };
        // The unit's own defaults, in natural units, and the kind's 0.
        static constexpr double naturalDefaults[tweakCount] = { 0.0, 1.0, 0.0, 0.5, 0.5, 50.0, 500.0, 1.0,
                                                                1.0, 1.0, 0.5, 500.0, 5000.0, 1.0, 1.0, 1.0 };
        std::array<TweakInfo, tweakCount> list;
        for (int i = 0; i < tweakCount; ++i)
            list[static_cast<std::size_t> (i)] = { names[i], TweakInfo::unipolarKind, i == lfoRateTweak ? 1 : 0, readWrite,
                                                   normalisedOf (i, naturalDefaults[i]), 1 };
        return list;
    }();
    return index >= 0 && index < tweakCount ? infos[static_cast<std::size_t> (index)] : TweakInfo::invalid();
}

const Tweak& AutoFilterFx::getOwnTweak (int index)
{
    if (index < 0 || index >= tweakCount)
        return InvalidTweak::get();

    const double natural = index == lfoKindTweak ? filter.getLfoKind() : filter.get (parameterOf (index));
    auto& holder = holders[static_cast<std::size_t> (index)];
    holder.setValue (normalisedOf (index, natural));
    return holder;
}

void AutoFilterFx::setOwnTweak (int index, const Tweak& tweak)
{
    if (index < 0 || index >= tweakCount)
        return;

    const double natural = naturalOf (index, tweak.getValue (0));
    if (index == lfoKindTweak)
        filter.setLfoKind (static_cast<int> (natural));
    else
        filter.set (parameterOf (index), natural);
    holders[static_cast<std::size_t> (index)].assign (tweak);
}

void AutoFilterFx::getOwnTweakText (juce::String& text, int index, int valueIndex)
{
    if (index < 0 || index >= tweakCount)
    {
        UnitFx::getOwnTweakText (text, index, valueIndex);
        return;
    }

    const double natural = index == lfoKindTweak ? filter.getLfoKind() : filter.get (parameterOf (index));
    switch (mappingOf (index))
    {
        case Mapping::dryDecibels: text = formatDecibelsFs (decibelsOrFloor (natural, -96.0)); break;
        case Mapping::kind: text = lfoKindNames[std::clamp (static_cast<int> (natural), 0, 2)]; break;
        case Mapping::rate:
        case Mapping::frequency: text = formatFrequency (natural); break;
        case Mapping::resonance: text = formatWholePercent ((natural - 0.1) / 14.9); break;
        case Mapping::shelfDecibels: text = formatDecibelsFs (decibelsOrFloor (natural, -12.0)); break;
        default: text = formatPercent (natural); break;
    }
}

} // namespace fx
