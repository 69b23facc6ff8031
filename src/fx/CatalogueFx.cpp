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

//==============================================================================
PhaserFx::PhaserFx (int channels)
    : CatalogueFx ("Phaser",
                   { { "Feedback", 0.5 }, { "Depth", 0.75 }, { "Min frequency", 0.0 }, { "Max frequency", 0.45 }, { "Rate", 0.5, true, 50.0, 16000.0 } },
                   channels)
{
}

TremoloFx::TremoloFx (int channels)
    : CatalogueFx ("Tremolo", { { "Kind", 0.0 }, { "Depth", 1.0 }, { "Rate", 0.5, true, 20.0, 4000.0 }, { "Stereo", 0.0 } }, channels)
{
}

AutoFilterFx::AutoFilterFx (int channels)
    : CatalogueFx ("AutoFilter",
                   { { "Depth", 0.0 },          { "Dry level", 1.0 },       { "Lfo kind", 0.5 },       { "Lfo rate", 0.5, true, 20.0, 8000.0 },
                     { "Low resonance", 0.5 },  { "Low min freq", 0.2 },    { "Low max freq", 0.3 },   { "Low min gain", 0.0 },
                     { "Low max gain", 0.6 },   { "Low mix level", 0.0 },   { "High resonance", 0.9 }, { "High min freq", 0.1 },
                     { "High max freq", 0.8 },  { "High min gain", 0.0 },   { "High max gain", 0.5 },  { "High mix level", 0.0 } },
                   channels)
{
}

BitCrusherFx::BitCrusherFx (int channels)
    : CatalogueFx ("BitCrusher",
                   { { "Wet/Dry", 1.0 }, { "Filter resonance", 0.2 }, { "Filter gain", 0.5 }, { "Down-sampling freq", 1.0 }, { "Bit resolution", 1.0 } },
                   channels)
{
}

NoiseFx::NoiseFx (int channels)
    : CatalogueFx ("Noise",
                   { { "Dry level", 1.0 }, { "Filter frequency", 0.0 }, { "Filter resonance", 0.35 }, { "Filter gain", 0.8 }, { "Mix level", 0.0 } },
                   channels)
{
}

BrakeFx::BrakeFx (int channels) : CatalogueFx ("Brake", { { "Length", 1.0, true, 50.0, 8000.0 } }, channels) {}

LoopRollFx::LoopRollFx (int channels) : CatalogueFx ("LoopRoll", { { "Length", 1.0, true, 10.0, 4000.0 } }, channels) {}

ReverbFx::ReverbFx (int channels)
    : CatalogueFx ("Reverb",
                   { { "Dry level", 1.0 },   { "Wet level", 0.0 }, { "Duration", 0.75 }, { "Damping", 0.5 },  { "Stereo Spread", 0.25 },
                     { "Freeze", 0.0 },      { "Room Size", 1.0 }, { "LP Cutoff", 1.0 }, { "HP Cutoff", 0.0 } },
                   channels)
{
}

} // namespace fx
