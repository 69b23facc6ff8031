#include "fx/CatalogueFx.h"

#include <atomic>
#include <memory>

namespace fx
{

namespace
{

/** The unit of a catalogue effect: buses for its channels, the block passed as it is. */
class PassThroughUnit : public audio::Unit
{
public:
    explicit PassThroughUnit (int channelCount) : channels (channelCount) {}

    void describeBuses (audio::BusLayout& layout) override
    {
        for (int c = 0; c + 1 < channels; c += 2)
            layout.addInputPair ("In " + juce::String (c + 1), "In " + juce::String (c + 2));
        if (channels % 2 == 1)
            layout.addInput ("In " + juce::String (channels));
    }

    void prepare (const audio::UnitSetup&) override {}
    void process (juce::AudioSampleBuffer&) ZINDO_REALTIME override {}
    void release() override {}

private:
    int channels;
};

class TableParametersWrapper : public ParametersWrapper
{
public:
    explicit TableParametersWrapper (const std::vector<CatalogueParameter>& table)
        : parameters (table), times (std::make_unique<std::atomic<double>[]> (table.size()))
    {
    }

    bool wantsTimeTweaks() const override
    {
        for (const auto& p : parameters)
            if (p.isTime)
                return true;
        return false;
    }

    bool wantsPoller() const override { return false; }
    int getNumParameters() const override { return static_cast<int> (parameters.size()); }

    void getParameters (std::vector<ParameterDescription>& list) const override
    {
        list.clear();
        for (const auto& p : parameters)
            list.push_back ({ p.name, p.isTime ? 1 : 0, p.defaultValue });
    }

    bool getTimeRange (int index, double& minimum, double& maximum) const ZINDO_REALTIME override
    {
        if (! isTime (index))
            return false;
        minimum = parameters[static_cast<std::size_t> (index)].minimumMs;
        maximum = parameters[static_cast<std::size_t> (index)].maximumMs;
        return true;
    }

    void setTimeValue (int index, double value, bool normalised) ZINDO_REALTIME override
    {
        if (! isTime (index))
            return;
        const auto& p = parameters[static_cast<std::size_t> (index)];
        times[static_cast<std::size_t> (index)].store (normalised ? p.minimumMs + value * (p.maximumMs - p.minimumMs) : value);
    }

private:
    bool isTime (int index) const noexcept
    {
        return index >= 0 && index < static_cast<int> (parameters.size()) && parameters[static_cast<std::size_t> (index)].isTime;
    }

    std::vector<CatalogueParameter> parameters;
    std::unique_ptr<std::atomic<double>[]> times;
};

} // namespace

CatalogueFx::CatalogueFx (const juce::String& name, const std::vector<CatalogueParameter>& parameters, int channels)
    : UnitFx (name, std::make_unique<PassThroughUnit> (channels), std::make_unique<TableParametersWrapper> (parameters))
{
    for (std::size_t i = 0; i < parameters.size(); ++i)
    {
        const auto& p = parameters[i];
        infos.push_back ({ p.name, TweakInfo::unipolarKind, p.isTime ? 0 : 1, TweakInfo::readable | TweakInfo::writable, p.defaultValue, 1 });
        holders[i].setValue (p.defaultValue);
    }
}

CatalogueFx::~CatalogueFx() = default;

const TweakInfo& CatalogueFx::getOwnTweakInfo (int index) const
{
    return valid (index) ? infos[static_cast<std::size_t> (index)] : TweakInfo::invalid();
}

const Tweak& CatalogueFx::getOwnTweak (int index)
{
    return valid (index) ? static_cast<const Tweak&> (holders[static_cast<std::size_t> (index)]) : InvalidTweak::get();
}

void CatalogueFx::setOwnTweak (int index, const Tweak& tweak)
{
    if (valid (index))
        holders[static_cast<std::size_t> (index)].assign (tweak);
}

} // namespace fx
