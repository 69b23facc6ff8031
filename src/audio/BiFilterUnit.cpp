#include "audio/BiFilterUnit.h"

#include "vsp/IIRFilterFactory.h"
#include "vsp/RestPaths.h"
#include "vsp/Vsp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace audio
{

BiFilterUnit::BiFilterUnit (int channels) : BusUnit (channels), sourceChannel (static_cast<std::size_t> (std::max (0, channels)))
{
    for (auto* filter : { &low, &high })
    {
        filter->share.init (0.0f);
        for (int c = 0; c < channels; ++c)
        {
            filter->channelFilters.push_back (vsp::createIIRFilter (nullptr));
            filter->engineFilters.push_back (dynamic_cast<vsp::IIRFilterIpp*> (filter->channelFilters.back()));
        }
    }
}

BiFilterUnit::~BiFilterUnit()
{
    for (auto* filter : { &low, &high })
        for (auto*& f : filter->channelFilters)
            vsp::deleteIIRFilter (&f);
}

void BiFilterUnit::setMode (int newMode) noexcept
{
    if (mode.exchange (newMode, std::memory_order_relaxed) != newMode)
        modeChanged.store (true, std::memory_order_release);
}

void BiFilterUnit::setCutoff (Filter& filter, double hertz) noexcept
{
    if (std::fabs (filter.cutoff.load (std::memory_order_relaxed) - hertz) > 2.220446e-16)
    {
        filter.cutoff.store (hertz, std::memory_order_relaxed);
        filter.cutoffChanged.store (true, std::memory_order_release);
    }
}

int BiFilterUnit::stateOf (const Filter& filter) noexcept
{
    if (filter.share.getRemaining() > 0)
        return filter.share.getTarget() > 0.0f ? fadingIn : fadingOut;
    return filter.share.getCurrent() > 0.0f ? on : off;
}

void BiFilterUnit::prepare (const UnitSetup& setup)
{
    sampleRate = setup.sampleRate;
    lowWork.allocate (channelCount, setup.blockSize);
    highWork.allocate (channelCount, setup.blockSize);
    glideSteps = std::max (1, static_cast<int> (std::lround (sampleRate * glideMilliseconds * 0.001 / stepSamples)));

    // The mode chosen so far plays from the first block: nothing to blend from yet.
    const int m = mode.load (std::memory_order_relaxed);
    modeChanged.store (false, std::memory_order_relaxed);
    for (auto* filter : { &low, &high })
    {
        filter->share.setSampleRate (sampleRate > 0.0 ? sampleRate : 44100.0);
        filter->share.setRampTime (fadeMilliseconds);
        filter->share.jumpTo (m == (filter == &low ? lowPassMode : highPassMode) ? 1.0f : 0.0f);
        filter->designedCutoff = 0.0;
        filter->glideStepsLeft = 0;
        filter->heldRate = 0.0;
    }
}

void BiFilterUnit::release()
{
    for (auto* filter : { &low, &high })
        for (auto* f : filter->channelFilters)
            if (f != nullptr)
                f->reset();
    lowWork.release();
    highWork.release();
    sampleRate = 0.0;
}

void BiFilterUnit::design (Filter& filter, int kind) noexcept ZINDO_REALTIME
{
    // The glide runs in steps of pitch, so it needs a cutoff above 0 at both ends. The first
    // design after prepare has nothing to glide from.
    const double highest = std::max (1.0, std::floor (sampleRate / 2.0) - 1.0);
    const double target = std::clamp (filter.cutoff.load (std::memory_order_relaxed), 1.0, highest);
    // A cutoff stored while a glide runs can be read here before its flag is raised: it starts
    // the glide again rather than taking the few steps left (a jump of a resonant filter rings).
    if (target != filter.glideTarget)
    {
        if (filter.glideStepsLeft > 0)
            filter.glideStepsLeft = glideSteps;
        filter.glideTarget = target;
    }
    if (filter.designedCutoff <= 0.0)
    {
        filter.designedCutoff = target;
        filter.glideStepsLeft = 0;
    }
    else if (filter.glideStepsLeft > 0)
    {
        filter.designedCutoff *= std::pow (target / filter.designedCutoff, 1.0 / filter.glideStepsLeft);
        if (--filter.glideStepsLeft == 0)
            filter.designedCutoff = target;
    }
    const double frequency = filter.designedCutoff;
    const double resonance = filter.resonance.load (std::memory_order_relaxed);

    // The design is a function of these three alone, and a filter given the coefficients it
    // holds keeps its state: nothing would change.
    if (filter.heldRate == sampleRate && filter.heldCutoff == frequency && filter.heldResonance == resonance)
        return;

    vsp::IIRResoFilterDesc desc (kind, sampleRate, frequency, resonance);
    vsp::designIIRFilter (desc);
    for (auto* f : filter.channelFilters)
        if (f != nullptr)
            f->setDesc (desc);
    filter.heldRate = sampleRate;
    filter.heldCutoff = frequency;
    filter.heldResonance = resonance;
}

void BiFilterUnit::process (juce::AudioSampleBuffer& block) ZINDO_REALTIME
{
    const int frames = block.getNumSamples();
    if (sampleRate <= 0.0 || frames <= 0 || frames > lowWork.getFrames())
        return;

    if (modeChanged.exchange (false, std::memory_order_acquire))
    {
        const int m = mode.load (std::memory_order_relaxed);
        low.share.setTarget (m == lowPassMode ? 1.0f : 0.0f);
        high.share.setTarget (m == highPassMode ? 1.0f : 0.0f);
    }

    // While a cutoff glides or a blend runs, the block goes in parts of stepSamples, each with
    // its own designs; otherwise in one.
    const int channels = std::min (block.getNumChannels(), channelCount);
    for (int offset = 0; offset < frames;)
    {
        bool moving = false;
        for (auto* filter : { &low, &high })
        {
            if (filter->cutoffChanged.exchange (false, std::memory_order_acquire))
                filter->glideStepsLeft = glideSteps;
            moving = moving || filter->glideStepsLeft > 0 || filter->share.getRemaining() > 0;
        }
        const int count = moving ? std::min (stepSamples, frames - offset) : frames - offset;
        design (low, vsp::resonantLowPass);
        design (high, vsp::resonantHighPass);
        processPart (block, channels, offset, count);
        offset += count;
    }
}

bool BiFilterUnit::isTwinOfTheFirst (const juce::AudioSampleBuffer& block, int c, int offset, int count) const noexcept ZINDO_REALTIME
{
    const auto twins = [c] (const Filter& filter) {
        if (filter.channelFilters[0] == nullptr && filter.channelFilters[static_cast<std::size_t> (c)] == nullptr)
            return true;
        const auto* first = filter.engineFilters[0];
        const auto* other = filter.engineFilters[static_cast<std::size_t> (c)];
        return first != nullptr && other != nullptr && other->isTwinOf (*first);
    };
    return twins (low) && twins (high)
           && std::memcmp (block.getReadPointer (c, offset), block.getReadPointer (0, offset), sizeof (float) * static_cast<std::size_t> (count)) == 0;
}

void BiFilterUnit::processPart (juce::AudioSampleBuffer& block, int channels, int offset, int count) noexcept ZINDO_REALTIME
{
    // A channel of the same samples as the first through filters in the same state (the sides
    // of a stereo silence, a mono source) would give what the first's give: it takes their
    // samples and state.
    int* const which = sourceChannel.data();
    const bool shortCuts = vsp::restPathsEnabled();
    for (int c = 0; c < channels; ++c)
        which[c] = c > 0 && shortCuts && isTwinOfTheFirst (block, c, offset, count) ? 0 : c;

    for (int c = 0; c < channels; ++c)
    {
        if (which[c] != c)
        {
            for (auto* filter : { &low, &high })
                if (auto* f = filter->engineFilters[static_cast<std::size_t> (c)])
                    f->followTwin (*filter->engineFilters[0]);
            continue;
        }
        const float* channel = block.getReadPointer (c, offset);
        vsp::copy_32f (lowWork.getChannel (c), channel, count);
        vsp::copy_32f (highWork.getChannel (c), channel, count);
        if (auto* f = low.channelFilters[static_cast<std::size_t> (c)])
            f->process (lowWork.getChannel (c), count);
        if (auto* f = high.channelFilters[static_cast<std::size_t> (c)])
            f->process (highWork.getChannel (c), count);
    }

    // At rest a share is exactly 0 or 1 (the ramps land on their targets): one filter or the dry
    // signal.
    if (low.share.getRemaining() <= 0 && high.share.getRemaining() <= 0)
    {
        const bool lowOn = low.share.getCurrent() > 0.0f;
        const bool highOn = high.share.getCurrent() > 0.0f;
        if (lowOn || highOn)
            for (int c = 0; c < channels; ++c)
                vsp::copy_32f (block.getWritePointer (c, offset), (lowOn ? lowWork : highWork).getChannel (which[c]), count);
        return;
    }

    // A blend runs: parts are at most stepSamples long, so the shares fit on the stack.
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
        const float* lowPassed = lowWork.getChannel (which[c]);
        const float* highPassed = highWork.getChannel (which[c]);
        for (int i = 0; i < count; ++i)
            channel[i] = channel[i] * std::max (0.0f, 1.0f - lowShares[i] - highShares[i]) + lowPassed[i] * lowShares[i]
                         + highPassed[i] * highShares[i];
    }
}

} // namespace audio
