#include "fx/TremoloFx.h"

#include "fx/TweakText.h"

#include <algorithm>

namespace fx
{

namespace
{

constexpr auto readWrite = TweakInfo::readable | TweakInfo::writable;

const char* const kindNames[] = { "square", "sine", "triangle", "sawtooth" };

} // namespace

void TremoloParametersWrapper::getParameters (std::vector<ParameterDescription>& list) const
{
    list.push_back ({ "Kind", 0, 0.5 });
    list.push_back ({ "Rate", 1, 0.5 });
    list.push_back ({ "Depth", 0, 0.5 });
    list.push_back ({ "Invert", 0, 0.0 });
}

bool TremoloParametersWrapper::getTimeRange (int parameterIndex, double& minimum, double& maximum) const ZINDO_REALTIME
{
    if (parameterIndex != TremoloFx::rateTweak)
        return false;
    minimum = 20.0;
    maximum = 100000.0;
    return true;
}

void TremoloParametersWrapper::setTimeValue (int parameterIndex, double value, bool normalised) ZINDO_REALTIME
{
    if (parameterIndex != TremoloFx::rateTweak)
        return;
    // A free value coming back from beat sync maps as the tweak does, so both paths agree.
    if (normalised)
        tremolo.setRate (rateMin + value * rateRange);
    else if (value > 0.0)
        tremolo.setRate (1000.0 / value);
}

//==============================================================================
TremoloFx::TremoloFx() : TremoloFx (new audio::TremoloUnit (2)) {}

TremoloFx::TremoloFx (audio::TremoloUnit* unit)
    : UnitFx ("Tremolo", std::unique_ptr<audio::Unit> (unit), std::make_unique<TremoloParametersWrapper> (*unit)), tremolo (*unit)
{
}

TremoloFx::~TremoloFx() = default;

const TweakInfo& TremoloFx::getOwnTweakInfo (int index) const
{
    static const TweakInfo infos[] = {
        { "Kind", TweakInfo::unipolarKind, 0, readWrite, 0.0, 1 },
        { "Rate", TweakInfo::unipolarKind, 0, readWrite, 0.5, 1 },
        { "Depth", TweakInfo::unipolarKind, 0, readWrite, 0.5, 1 },
        { "Invert", TweakInfo::switchKind, 0, readWrite, 0.0, 1 },
    };
    return index >= 0 && index < 4 ? infos[index] : TweakInfo::invalid();
}

const Tweak& TremoloFx::getOwnTweak (int index)
{
    if (index < 0 || index >= 4)
        return InvalidTweak::get();

    auto& holder = holders[static_cast<std::size_t> (index)];
    switch (index)
    {
        case kindTweak: holder.setValue (tremolo.getKind() / 3.0); break;
        case rateTweak:
            holder.setValue ((tremolo.getRate() - TremoloParametersWrapper::rateMin) / TremoloParametersWrapper::rateRange);
            break;
        case depthTweak: holder.setValue (tremolo.getDepth()); break;
        default: holder.setBool (tremolo.getInvert()); break;
    }
    return holder;
}

void TremoloFx::setOwnTweak (int index, const Tweak& tweak)
{
    if (index < 0 || index >= 4)
        return;

    const double v = tweak.getValue (0);
    switch (index)
    {
        case kindTweak: tremolo.setKind (static_cast<int> (3.0 * v)); break;
        case rateTweak: tremolo.setRate (TremoloParametersWrapper::rateMin + TremoloParametersWrapper::rateRange * v); break;
        case depthTweak: tremolo.setDepth (v); break;
        default: tremolo.setInvert (tweak.getBool (0)); break;
    }
    holders[static_cast<std::size_t> (index)].assign (tweak);
}

void TremoloFx::getOwnTweakText (juce::String& text, int index, int valueIndex)
{
    switch (index)
    {
        case kindTweak: text = kindNames[std::clamp (tremolo.getKind(), 0, 3)]; break;
        case rateTweak: text = formatFrequency (tremolo.getRate()); break;
        case depthTweak: text = formatPercent (tremolo.getDepth()); break;
        case invertTweak: text = tremolo.getInvert() ? "true" : "false"; break;
        default: UnitFx::getOwnTweakText (text, index, valueIndex); break;
    }
}

} // namespace fx
