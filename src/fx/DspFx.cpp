#include "fx/DspFx.h"

#include "core/OutsideText.h"

#include "audio/DspUnit.h"

namespace fx
{

namespace
{

juce::String nameOf (const xfx::Dsp* processor)
{
    return processor != nullptr ? juce::String (processor->getInfo().name) : juce::String();
}

float normalise (float value, const xfx::DspParameter& p) noexcept
{
    return (value - p.minimum) / (p.maximum - p.minimum);
}

} // namespace

bool DspParametersWrapper::wantsTimeTweaks() const
{
    for (int i = 0; i < getNumParameters(); ++i)
        if (isTime (i))
            return true;
    return false;
}

int DspParametersWrapper::getNumParameters() const
{
    return dsp != nullptr ? dsp->getParameterCount() : 0;
}

void DspParametersWrapper::getParameters (std::vector<ParameterDescription>& list) const
{
    const int count = getNumParameters();
    list.resize (static_cast<std::size_t> (count));
    for (int i = 0; i < count; ++i)
    {
        const auto& p = dsp->getParameter (i);
        auto& d = list[static_cast<std::size_t> (i)];
        d.name = juce::String (p.name);
        d.isTime = p.kind == timeKind ? 1 : 0;
        d.defaultValue = normalise (p.defaultValue, p);
    }
}

bool DspParametersWrapper::isTime (int parameterIndex) const noexcept
{
    return dsp != nullptr && parameterIndex >= 0 && parameterIndex < dsp->getParameterCount()
           && dsp->getParameter (parameterIndex).kind == timeKind;
}

bool DspParametersWrapper::getTimeRange (int parameterIndex, double& minimum, double& maximum) const ZINDO_REALTIME
{
    if (! isTime (parameterIndex))
        return false;
    const auto& p = dsp->getParameter (parameterIndex);
    minimum = p.minimum;
    maximum = p.maximum;
    return true;
}

void DspParametersWrapper::setTimeValue (int parameterIndex, double value, bool normalised) ZINDO_REALTIME
{
    if (dsp == nullptr || parameterIndex < 0 || parameterIndex >= dsp->getParameterCount())
        return;

    auto x = static_cast<float> (value);
    if (normalised)
    {
        const auto& p = dsp->getParameter (parameterIndex);
        x = p.minimum + (p.maximum - p.minimum) * x;
    }
    dsp->setParameterValue (parameterIndex, x);
}

//==============================================================================
DspFx::DspFx (xfx::Dsp* dsp)
    : UnitFx (nameOf (dsp), std::make_unique<audio::DspUnit> (dsp), std::make_unique<DspParametersWrapper> (dsp)),
      processor (dsp)
{
    std::vector<ParameterDescription> parameters;
    if (auto* w = getParametersWrapper())
        w->getParameters (parameters);

    descriptions.reserve (parameters.size());
    for (const auto& p : parameters)
    {
        TweakInfo info;
        info.name = p.name;
        info.kind = TweakInfo::unipolarKind;
        info.flag = p.isTime != 0 ? 0 : 1;
        info.access = TweakInfo::readable | TweakInfo::writable;
        info.defaultValue = p.defaultValue;
        info.category = 1;
        descriptions.push_back (info);
    }
}

DspFx::~DspFx() = default;

int DspFx::getNumOwnTweaks() const
{
    return static_cast<int> (descriptions.size());
}

const TweakInfo& DspFx::getOwnTweakInfo (int index) const
{
    return descriptions.at (static_cast<std::size_t> (index));
}

const Tweak& DspFx::getOwnTweak (int index)
{
    if (! valid (index) || static_cast<std::size_t> (index) >= holders.size())
        return InvalidTweak::get();

    const auto& p = processor->getParameter (index);
    auto& holder = holders[static_cast<std::size_t> (index)];
    holder.setValue (normalise (processor->getParameterValue (index), p));
    return holder;
}

void DspFx::setOwnTweak (int index, const Tweak& tweak)
{
    if (! valid (index) || static_cast<std::size_t> (index) >= holders.size())
        return;

    const auto& p = processor->getParameter (index);
    const auto x = static_cast<float> (tweak.getFirstValue());
    processor->setParameterValue (index, p.minimum + (p.maximum - p.minimum) * x);
    holders[static_cast<std::size_t> (index)].assign (tweak);
}

void DspFx::getOwnTweakText (juce::String& text, int index, int)
{
    if (! valid (index))
    {
        text = {};
        return;
    }

    char buffer[52] = {};
    processor->getParameterText (index, processor->getParameterValue (index), buffer);
    buffer[sizeof (buffer) - 1] = 0;
    text = core::utf8OrLatin1Text (buffer);
}

void DspFx::doProcess (juce::AudioSampleBuffer& block) ZINDO_REALTIME
{
    const int s = getState();
    if (s == starting && processor != nullptr)
        processor->start();

    UnitFx::doProcess (block);

    if (s == stopping && processor != nullptr)
        processor->stop();
}

} // namespace fx
