#include "fx/ReverbFx.h"

#include "fx/TweakText.h"

#include <array>

namespace fx
{

namespace
{

constexpr int reverbTweakCount = audio::ReverbUnit::parameterCount;
const char* const names[reverbTweakCount] = { "Dry level", "Wet level", "Duration", "Damping", "Stereo Spread",
                                   "Freeze",    "Room Size", "LP Cutoff", "HP Cutoff" };
constexpr double defaults[reverbTweakCount] = { 0.5, 0.5, 0.75, 0.25, 1.0, 0.0, 0.5, 1.0, 0.0 };

} // namespace

void ReverbParametersWrapper::getParameters (std::vector<ParameterDescription>& list) const
{
    for (int i = 0; i < reverbTweakCount; ++i)
        list.push_back ({ names[i], 0, defaults[i] });
}

ReverbFx::ReverbFx() : ReverbFx (new audio::ReverbUnit (2)) {}

ReverbFx::ReverbFx (audio::ReverbUnit* unit)
    : UnitFx ("Reverb", std::unique_ptr<audio::Unit> (unit), std::make_unique<ReverbParametersWrapper>()), reverb (*unit)
{
}

ReverbFx::~ReverbFx() = default;

const TweakInfo& ReverbFx::getOwnTweakInfo (int index) const
{
    static const auto infos = [] {
        std::array<TweakInfo, reverbTweakCount> list;
        for (int i = 0; i < reverbTweakCount; ++i)
            list[static_cast<std::size_t> (i)] = { names[i], TweakInfo::unipolarKind, 0, TweakInfo::readable | TweakInfo::writable, defaults[i], 1 };
        return list;
    }();
    return index >= 0 && index < reverbTweakCount ? infos[static_cast<std::size_t> (index)] : TweakInfo::invalid();
}

const Tweak& ReverbFx::getOwnTweak (int index)
{
    if (index < 0 || index >= reverbTweakCount)
        return InvalidTweak::get();
    auto& holder = holders[static_cast<std::size_t> (index)];
    holder.setValue (reverb.get (static_cast<audio::ReverbUnit::Parameter> (index)));
    return holder;
}

void ReverbFx::setOwnTweak (int index, const Tweak& tweak)
{
    if (index < 0 || index >= reverbTweakCount)
        return;
    reverb.set (static_cast<audio::ReverbUnit::Parameter> (index), tweak.getValue (0));
    holders[static_cast<std::size_t> (index)].assign (tweak);
}

void ReverbFx::getOwnTweakText (juce::String& text, int index, int valueIndex)
{
    if (index >= 0 && index < reverbTweakCount)
        text = formatPlain (reverb.get (static_cast<audio::ReverbUnit::Parameter> (index)));
    else
        UnitFx::getOwnTweakText (text, index, valueIndex);
}

} // namespace fx
