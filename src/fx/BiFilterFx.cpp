#include "fx/BiFilterFx.h"

#include "audio/ChannelsBuffer.h"
#include "fx/TweakText.h"
#include "vsp/IIRFilterFactory.h"
#include "vsp/Vsp.h"

#include <algorithm>
#include <cmath>

namespace fx
{

namespace
{

double mel (double hertz)
{
    return 1127.01048 * std::log (1.0 + hertz / 700.0);
}

double hertzFromMel (double m)
{
    return 700.0 * (std::exp (m / 1127.01048) - 1.0);
}

void ramp (float* data, int count, float from, float to) noexcept
{
    const float step = (to - from) / static_cast<float> (count);
    float gain = from;
    for (int i = 0; i < count; ++i)
    {
        data[i] *= gain;
        gain += step;
    }
}

class BiFilterParametersWrapper final : public ParametersWrapper
{
public:
    bool wantsTimeTweaks() const override { return false; }
    bool wantsPoller() const override { return false; }
    int getNumParameters() const override { return 6; }
    void getParameters (std::vector<ParameterDescription>& list) const override
    {
        for (const char* name : { "Wet/Dry", "Current filter", "Low filter Reso", "Low filter freq", "High filter Reso",
                                  "High filter freq" })
            list.push_back ({ name, 0, 0.5 });
    }
    bool getTimeRange (int, double&, double&) const ZINDO_REALTIME override { return false; }
    void setTimeValue (int, double, bool) ZINDO_REALTIME override {}
};

} // namespace

//==============================================================================
/** The two filters and their blend. Settings are atomics written by the effect on the message
    thread; the filter states and the fades belong to the audio thread. */
class BiFilterFx::FilterPair final : public audio::BusUnit
{
public:
    enum State
    {
        off = 0,
        on = 1,
        fadingIn = 2,
        fadingOut = 3
    };

    struct Filter
    {
        std::atomic<double> cutoff { 50.0 };
        std::atomic<double> resonance { static_cast<double> (3.1622777f) };
        std::atomic<bool> cutoffChanged { true };
        double previousCutoff = 0.0;
        int state = off;
        std::vector<vsp::IIRFilter*> channelFilters;
    };

    explicit FilterPair (int channels) : audio::BusUnit (channels)
    {
        for (auto* filter : { &low, &high })
            for (int c = 0; c < channels; ++c)
                filter->channelFilters.push_back (vsp::createIIRFilter (nullptr));
    }

    ~FilterPair() override
    {
        for (auto* filter : { &low, &high })
            for (auto*& f : filter->channelFilters)
                vsp::deleteIIRFilter (&f);
    }

    void setMode (int newMode) noexcept
    {
        if (mode.exchange (newMode) != newMode)
            modeChanged.store (true);
    }

    void setCutoff (Filter& filter, double hertz) noexcept
    {
        if (std::abs (filter.cutoff.load() - hertz) > 2.220446e-16)
        {
            filter.cutoff.store (hertz);
            filter.cutoffChanged.store (true);
        }
    }

    void prepare (const audio::UnitSetup& setup) override
    {
        sampleRate = setup.sampleRate;
        lowWork.allocate (channelCount, setup.blockSize);
        highWork.allocate (channelCount, setup.blockSize);
        low.cutoffChanged.store (true);
        high.cutoffChanged.store (true);
    }

    void release() override
    {
        for (auto* filter : { &low, &high })
            for (auto* f : filter->channelFilters)
                f->reset();
        lowWork.release();
        highWork.release();
        sampleRate = 0.0;
    }

    void process (juce::AudioSampleBuffer& block) ZINDO_REALTIME override
    {
        const int frames = block.getNumSamples();
        if (sampleRate <= 0.0 || frames <= 0 || frames > lowWork.getFrames())
            return;

        if (modeChanged.exchange (false))
        {
            const int m = mode.load();
            auto fadeOut = [] (Filter& f) {
                if (f.state == on || f.state == fadingIn)
                    f.state = fadingOut;
            };
            if (m == 1)
            {
                low.state = fadingIn;
                fadeOut (high);
            }
            else if (m == 2)
            {
                high.state = fadingIn;
                fadeOut (low);
            }
            else
            {
                fadeOut (low);
                fadeOut (high);
            }
            low.cutoffChanged.store (true);
            high.cutoffChanged.store (true);
        }

        design (low, vsp::resonantLowPass);
        design (high, vsp::resonantHighPass);

        const int channels = std::min (block.getNumChannels(), channelCount);
        for (int c = 0; c < channels; ++c)
        {
            float* channel = block.getWritePointer (c);
            runFilter (low, c, channel, lowWork.getChannel (c), frames);
            runFilter (high, c, channel, highWork.getChannel (c), frames);

            const bool lowFading = low.state == fadingIn || low.state == fadingOut;
            const bool highFading = high.state == fadingIn || high.state == fadingOut;
            if (! lowFading && ! highFading)
            {
                if (low.state == on)
                    vsp::copy_32f (channel, lowWork.getChannel (c), frames);
                else if (high.state == on)
                    vsp::copy_32f (channel, highWork.getChannel (c), frames);
            }
            else if (lowFading && highFading)
            {
                vsp::add_32f (channel, lowWork.getChannel (c), highWork.getChannel (c), frames);
            }
            else
            {
                // After a mode change the other filter is off: the channel holds the dry part
                // of the fading filter's blend.
                vsp::addInPlace_32f (channel, (lowFading ? lowWork : highWork).getChannel (c), frames);
            }
        }

        for (auto* filter : { &low, &high })
        {
            if (filter->state == fadingIn)
                filter->state = on;
            else if (filter->state == fadingOut)
                filter->state = off;
        }
    }

    std::atomic<int> mode { 0 };
    std::atomic<bool> modeChanged { true };
    std::atomic<double> wetDry { 1.0 };
    Filter low;
    Filter high;

private:
    void design (Filter& filter, int kind) noexcept
    {
        double frequency = filter.cutoff.load();
        if (filter.cutoffChanged.exchange (false))
            frequency = 0.5 * (filter.previousCutoff + frequency);
        filter.previousCutoff = filter.cutoff.load();
        frequency = std::min (frequency, std::floor (sampleRate / 2.0) - 1.0);

        vsp::IIRResoFilterDesc desc (kind, sampleRate, frequency, filter.resonance.load());
        vsp::designIIRFilter (desc);
        for (auto* f : filter.channelFilters)
            f->setDesc (desc);
    }

    /** Filters a copy of the channel into the work row and applies the filter's fade: fading
        in, the channel goes down and the filtered copy up; fading out the other way round. */
    void runFilter (Filter& filter, int channelIndex, float* channel, float* work, int frames) noexcept
    {
        vsp::copy_32f (work, channel, frames);
        filter.channelFilters[static_cast<std::size_t> (channelIndex)]->process (work, frames);
        switch (filter.state)
        {
            case fadingIn:
                ramp (channel, frames, 1.0f, 0.0f);
                ramp (work, frames, 0.0f, 1.0f);
                break;
            case fadingOut:
                ramp (channel, frames, 0.0f, 1.0f);
                ramp (work, frames, 1.0f, 0.0f);
                break;
            case off:
                vsp::zero_32f (work, frames);
                break;
            default:
                break;
        }
    }

    double sampleRate = 0.0;
    audio::ChannelsBuffer<float> lowWork;
    audio::ChannelsBuffer<float> highWork;
};

//==============================================================================
BiFilterFx::BiFilterFx (int channelCount)
    : UnitFx ("BiFilter", std::make_unique<FilterPair> (channelCount), std::make_unique<BiFilterParametersWrapper>()),
      filters (static_cast<FilterPair*> (getUnit()))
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
    const double low = mel (minimumHz);
    return hertzFromMel (low + (mel (maximumHz) - low) * value);
}

double BiFilterFx::tweakFromCutoff (double hertz, double minimumHz, double maximumHz) noexcept
{
    const double low = mel (minimumHz);
    return (mel (hertz) - low) / (mel (maximumHz) - low);
}

const Tweak& BiFilterFx::getOwnTweak (int index)
{
    if (index < 0 || index >= 6)
        return InvalidTweak::get();

    double value = 0.0;
    const double span = maximumResonance - minimumResonance;
    switch (index)
    {
        case wetDryTweak: value = filters->wetDry.load(); break;
        case activeFilterTweak: value = getMode() == 1 ? 0.0 : (getMode() == 2 ? 1.0 : 0.5); break;
        case lowCutoffTweak: value = tweakFromCutoff (getLowCutoff(), lowPassMinimumHz, lowPassMaximumHz); break;
        case lowResonanceTweak: value = (filters->low.resonance.load() - minimumResonance) / span; break;
        case highCutoffTweak: value = tweakFromCutoff (getHighCutoff(), highPassMinimumHz, highPassMaximumHz); break;
        default: value = (filters->high.resonance.load() - minimumResonance) / span; break;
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
        case wetDryTweak: filters->wetDry.store (x); break;
        case activeFilterTweak: filters->setMode (x < 0.5 ? 1 : (x > 0.5 ? 2 : 0)); break;
        case lowCutoffTweak: filters->setCutoff (filters->low, cutoffFromTweak (x, lowPassMinimumHz, lowPassMaximumHz)); break;
        case lowResonanceTweak: filters->low.resonance.store (x * span + minimumResonance); break;
        case highCutoffTweak: filters->setCutoff (filters->high, cutoffFromTweak (x, highPassMinimumHz, highPassMaximumHz)); break;
        default: filters->high.resonance.store (x * span + minimumResonance); break;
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
    return filters->mode.load();
}

double BiFilterFx::getLowCutoff() const noexcept
{
    return filters->low.cutoff.load();
}

double BiFilterFx::getHighCutoff() const noexcept
{
    return filters->high.cutoff.load();
}

void BiFilterFx::doProcess (juce::AudioSampleBuffer& block) ZINDO_REALTIME
{
    getUnit()->process (block);
}

} // namespace fx
