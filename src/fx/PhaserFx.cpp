#include "fx/PhaserFx.h"

#include "fx/TweakText.h"

namespace fx
{

namespace
{

constexpr auto readWrite = TweakInfo::readable | TweakInfo::writable;

} // namespace

void PhaserParametersWrapper::getParameters (std::vector<ParameterDescription>& list) const
{
    for (const char* name : { "Feedback", "Depth", "Min frequency", "Max frequency" })
        list.push_back ({ name, 0, 0.5 });
    list.push_back ({ "Rate", 1, 0.5 });
}

bool PhaserParametersWrapper::getTimeRange (int parameterIndex, double& minimum, double& maximum) const ZINDO_REALTIME
{
    if (parameterIndex != PhaserFx::rateTweak)
        return false;
    minimum = 40.0;
    maximum = 100000.0;
    return true;
}

void PhaserParametersWrapper::setTimeValue (int parameterIndex, double value, bool normalised) ZINDO_REALTIME
{
    if (parameterIndex != PhaserFx::rateTweak)
        return;
    if (normalised)
        phaser.setRate (rateMin + value * rateRange);
    else if (value > 0.0)
        phaser.setRate (1000.0 / value);
}

//==============================================================================
PhaserFx::PhaserFx() : PhaserFx (new audio::PhaserUnit (2)) {}

PhaserFx::PhaserFx (audio::PhaserUnit* unit)
    : UnitFx ("Phaser", std::unique_ptr<audio::Unit> (unit), std::make_unique<PhaserParametersWrapper> (*unit)), phaser (*unit)
{
}

PhaserFx::~PhaserFx() = default;

const TweakInfo& PhaserFx::getOwnTweakInfo (int index) const
{
    static const TweakInfo infos[] = {
        { "Feedback", TweakInfo::unipolarKind, 0, readWrite, 0.5, 1 },
        { "Depth", TweakInfo::unipolarKind, 0, readWrite, 0.5, 1 },
        { "Min frequency", TweakInfo::unipolarKind, 0, readWrite, 0.5, 1 },
        { "Max frequency", TweakInfo::unipolarKind, 0, readWrite, 0.5, 1 },
        { "Rate", TweakInfo::unipolarKind, 1, readWrite, 0.5, 1 },
    };
    return index >= 0 && index < 5 ? infos[index] : TweakInfo::invalid();
}

const Tweak& PhaserFx::getOwnTweak (int index)
{
    if (index < 0 || index >= 5)
        return InvalidTweak::get();

    const auto& range = static_cast<PhaserParametersWrapper*> (getParametersWrapper())->getFrequencyRange();
    auto& holder = holders[static_cast<std::size_t> (index)];
    switch (index)
    {
        case feedbackTweak: holder.setValue (phaser.getFeedback()); break;
        case depthTweak: holder.setValue (phaser.getDepth()); break;
        case minFrequencyTweak: holder.setValue (range.normalisedOf (phaser.getMinFrequency())); break;
        case maxFrequencyTweak: holder.setValue (range.normalisedOf (phaser.getMaxFrequency())); break;
        default: holder.setValue ((phaser.getRate() - PhaserParametersWrapper::rateMin) / PhaserParametersWrapper::rateRange); break;
    }
    return holder;
}

void PhaserFx::setOwnTweak (int index, const Tweak& tweak)
{
    if (index < 0 || index >= 5)
        return;

    const auto& range = static_cast<PhaserParametersWrapper*> (getParametersWrapper())->getFrequencyRange();
    const double v = tweak.getValue (0);
    switch (index)
    {
        case feedbackTweak: phaser.setFeedback (v); break;
        case depthTweak: phaser.setDepth (v); break;
        case minFrequencyTweak: phaser.setMinFrequency (range.hertzAt (v)); break;
        case maxFrequencyTweak: phaser.setMaxFrequency (range.hertzAt (v)); break;
        default: phaser.setRate (PhaserParametersWrapper::rateMin + PhaserParametersWrapper::rateRange * v); break;
    }
    holders[static_cast<std::size_t> (index)].assign (tweak);
}

void PhaserFx::getOwnTweakText (juce::String& text, int index, int valueIndex)
{
    switch (index)
    {
        case feedbackTweak: text = formatPercent (phaser.getFeedback()); break;
        case depthTweak: text = formatPercent (phaser.getDepth()); break;
        case minFrequencyTweak: text = formatFrequency (phaser.getMinFrequency()); break;
        case maxFrequencyTweak: text = formatFrequency (phaser.getMaxFrequency()); break;
        case rateTweak: text = formatFrequency (phaser.getRate()); break;
        default: UnitFx::getOwnTweakText (text, index, valueIndex); break;
    }
}

void PhaserFx::doProcess (juce::AudioSampleBuffer& block) ZINDO_REALTIME
{
    const int s = getState();
    if (s == starting)
        phaser.start();
    else if (s == stopping)
        phaser.stop();
    UnitFx::doProcess (block);
}

} // namespace fx
