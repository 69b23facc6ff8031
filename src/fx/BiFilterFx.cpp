#include "fx/BiFilterFx.h"

#include "audio/ChannelsBuffer.h"
#include "fx/TweakText.h"
#include "vsp/IIRFilterFactory.h"
#include "vsp/Vsp.h"
#include "xfx/LinearRamp.h"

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
    thread; the filter states, the glides and the fades belong to the audio thread.

    The output is dry x (1 - low share - high share) + low-passed x low share + high-passed x
    high share. A mode change moves the shares over fadeMilliseconds; a new cutoff is reached
    over glideMilliseconds in equal steps of pitch, the filters redesigned every stepSamples. Both
    filters always run, so that one coming in carries the music's state. One jump of a resonant
    filter's cutoff, or a blend tied to the block size, clicks. */
class BiFilterFx::FilterPair final : public audio::BusUnit
{
public:
    static constexpr float fadeMilliseconds = 5.0f;
    static constexpr double glideMilliseconds = 20.0;
    static constexpr int stepSamples = 16;

    struct Filter
    {
        std::atomic<double> cutoff { 50.0 };
        std::atomic<double> resonance { static_cast<double> (3.1622777f) };
        std::atomic<bool> cutoffChanged { true };
        double designedCutoff = 0.0; // audio thread, 0 before the first design
        int glideStepsLeft = 0;
        xfx::LinearRamp share;
        std::vector<vsp::IIRFilter*> channelFilters;
    };

    explicit FilterPair (int channels) : audio::BusUnit (channels)
    {
        for (auto* filter : { &low, &high })
        {
            filter->share.init (0.0f);
            for (int c = 0; c < channels; ++c)
                filter->channelFilters.push_back (vsp::createIIRFilter (nullptr));
        }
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
        glideSteps = std::max (1, static_cast<int> (std::lround (sampleRate * glideMilliseconds * 0.001 / stepSamples)));
        const int m = mode.load();
        modeChanged.store (false);
        for (auto* filter : { &low, &high })
        {
            filter->share.setSampleRate (sampleRate > 0.0 ? sampleRate : 44100.0);
            filter->share.setRampTime (fadeMilliseconds);
            filter->share.jumpTo (m == (filter == &low ? 1 : 2) ? 1.0f : 0.0f);
            filter->designedCutoff = 0.0;
            filter->glideStepsLeft = 0;
            filter->cutoffChanged.store (true);
        }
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
            low.share.setTarget (m == 1 ? 1.0f : 0.0f);
            high.share.setTarget (m == 2 ? 1.0f : 0.0f);
        }

        const int channels = std::min (block.getNumChannels(), channelCount);
        for (int offset = 0; offset < frames;)
        {
            bool moving = false;
            for (auto* filter : { &low, &high })
            {
                if (filter->cutoffChanged.exchange (false))
                    filter->glideStepsLeft = filter->designedCutoff > 0.0 ? glideSteps : 1;
                moving = moving || filter->glideStepsLeft > 0 || filter->share.getRemaining() > 0;
            }
            const int count = moving ? std::min (stepSamples, frames - offset) : frames - offset;
            design (low, vsp::resonantLowPass);
            design (high, vsp::resonantHighPass);
            processPart (block, channels, offset, count);
            offset += count;
        }
    }

    std::atomic<int> mode { 0 };
    std::atomic<bool> modeChanged { true };
    std::atomic<double> wetDry { 1.0 };
    Filter low;
    Filter high;

private:
    /** Designs the filter for its cutoff as it glides now, with the resonance as set. */
    void design (Filter& filter, int kind) noexcept ZINDO_REALTIME
    {
        const double target = filter.cutoff.load();
        if (filter.glideStepsLeft > 0)
        {
            filter.designedCutoff = filter.designedCutoff > 0.0
                                        ? filter.designedCutoff * std::pow (target / filter.designedCutoff, 1.0 / filter.glideStepsLeft)
                                        : target;
            if (--filter.glideStepsLeft == 0)
                filter.designedCutoff = target;
        }
        const double frequency = std::min (filter.designedCutoff > 0.0 ? filter.designedCutoff : target,
                                           std::floor (sampleRate / 2.0) - 1.0);

        vsp::IIRResoFilterDesc desc (kind, sampleRate, frequency, filter.resonance.load());
        vsp::designIIRFilter (desc);
        for (auto* f : filter.channelFilters)
            f->setDesc (desc);
    }

    void processPart (juce::AudioSampleBuffer& block, int channels, int offset, int count) noexcept ZINDO_REALTIME
    {
        for (int c = 0; c < channels; ++c)
        {
            const float* channel = block.getReadPointer (c, offset);
            vsp::copy_32f (lowWork.getChannel (c), channel, count);
            vsp::copy_32f (highWork.getChannel (c), channel, count);
            low.channelFilters[static_cast<std::size_t> (c)]->process (lowWork.getChannel (c), count);
            high.channelFilters[static_cast<std::size_t> (c)]->process (highWork.getChannel (c), count);
        }

        if (low.share.getRemaining() <= 0 && high.share.getRemaining() <= 0)
        {
            const float lowShare = low.share.getCurrent();
            const float highShare = high.share.getCurrent();
            for (int c = 0; c < channels; ++c)
            {
                float* channel = block.getWritePointer (c, offset);
                if (lowShare == 1.0f)
                    vsp::copy_32f (channel, lowWork.getChannel (c), count);
                else if (highShare == 1.0f)
                    vsp::copy_32f (channel, highWork.getChannel (c), count);
                else if (lowShare != 0.0f || highShare != 0.0f)
                    blend (channel, lowWork.getChannel (c), highWork.getChannel (c), count, lowShare, highShare);
            }
            return;
        }

        // A fade runs: parts are at most stepSamples long, so the shares fit on the stack.
        float lowShares[stepSamples];
        float highShares[stepSamples];
        for (int i = 0; i < count; ++i)
        {
            lowShares[i] = low.share.next();
            highShares[i] = high.share.next();
        }
        for (int c = 0; c < channels; ++c)
        {
            float* channel = block.getWritePointer (c, offset);
            const float* lowPassed = lowWork.getChannel (c);
            const float* highPassed = highWork.getChannel (c);
            for (int i = 0; i < count; ++i)
                channel[i] = channel[i] * std::max (0.0f, 1.0f - lowShares[i] - highShares[i]) + lowPassed[i] * lowShares[i]
                             + highPassed[i] * highShares[i];
        }
    }

    static void blend (float* channel, const float* lowPassed, const float* highPassed, int count, float lowShare,
                       float highShare) noexcept ZINDO_REALTIME
    {
        const float dryShare = std::max (0.0f, 1.0f - lowShare - highShare);
        for (int i = 0; i < count; ++i)
            channel[i] = channel[i] * dryShare + lowPassed[i] * lowShare + highPassed[i] * highShare;
    }

    double sampleRate = 0.0;
    int glideSteps = 1;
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
