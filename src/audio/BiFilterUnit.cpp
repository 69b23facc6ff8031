#include "audio/BiFilterUnit.h"

#include "audio/GainRamp.h"
#include "vsp/IIRFilterFactory.h"
#include "vsp/Vsp.h"

#include <algorithm>
#include <cmath>

namespace audio
{

BiFilterUnit::BiFilterUnit (int channels) : BusUnit (channels)
{
    for (auto* filter : { &low, &high })
        for (int c = 0; c < channels; ++c)
            filter->channelFilters.push_back (vsp::createIIRFilter (nullptr));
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

void BiFilterUnit::prepare (const UnitSetup& setup)
{
    sampleRate = setup.sampleRate;
    lowWork.allocate (channelCount, setup.blockSize);
    highWork.allocate (channelCount, setup.blockSize);
    low.cutoffChanged.store (true, std::memory_order_relaxed);
    high.cutoffChanged.store (true, std::memory_order_relaxed);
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

void BiFilterUnit::design (Filter& filter, int kind) noexcept
{
    const double target = filter.cutoff.load (std::memory_order_relaxed);
    double frequency = target;
    if (filter.cutoffChanged.exchange (false, std::memory_order_acquire))
        frequency = 0.5 * (filter.previousCutoff + target);
    filter.previousCutoff = target;
    frequency = std::min (frequency, std::floor (sampleRate / 2.0) - 1.0);
    filter.designedCutoff = frequency;

    vsp::IIRResoFilterDesc desc (kind, sampleRate, frequency, filter.resonance.load (std::memory_order_relaxed));
    vsp::designIIRFilter (desc);
    for (auto* f : filter.channelFilters)
        if (f != nullptr)
            f->setDesc (desc);
}

void BiFilterUnit::runFilter (Filter& filter, int channelIndex, float* channel, float* work, int frames) noexcept
{
    vsp::copy_32f (work, channel, frames);
    if (auto* f = filter.channelFilters[static_cast<std::size_t> (channelIndex)])
        f->process (work, frames);
    switch (filter.state)
    {
        case fadingIn:
            applyGainRamp (channel, frames, 1.0f, 0.0f);
            applyGainRamp (work, frames, 0.0f, 1.0f);
            break;
        case fadingOut:
            applyGainRamp (channel, frames, 0.0f, 1.0f);
            applyGainRamp (work, frames, 1.0f, 0.0f);
            break;
        case off:
            vsp::zero_32f (work, frames);
            break;
        default:
            break;
    }
}

void BiFilterUnit::process (juce::AudioSampleBuffer& block) ZINDO_REALTIME
{
    const int frames = block.getNumSamples();
    if (sampleRate <= 0.0 || frames <= 0 || frames > lowWork.getFrames())
        return;

    if (modeChanged.exchange (false, std::memory_order_acquire))
    {
        auto fadeOut = [] (Filter& f) {
            if (f.state == on || f.state == fadingIn)
                f.state = fadingOut;
        };
        switch (mode.load (std::memory_order_relaxed))
        {
            case lowPassMode:
                low.state = fadingIn;
                fadeOut (high);
                break;
            case highPassMode:
                high.state = fadingIn;
                fadeOut (low);
                break;
            default:
                fadeOut (low);
                fadeOut (high);
                break;
        }
        low.cutoffChanged.store (true, std::memory_order_relaxed);
        high.cutoffChanged.store (true, std::memory_order_relaxed);
    }

    design (low, vsp::resonantLowPass);
    design (high, vsp::resonantHighPass);

    const bool lowFading = low.state == fadingIn || low.state == fadingOut;
    const bool highFading = high.state == fadingIn || high.state == fadingOut;
    const int channels = std::min (block.getNumChannels(), channelCount);
    for (int c = 0; c < channels; ++c)
    {
        float* channel = block.getWritePointer (c);
        float* lowRow = lowWork.getChannel (c);
        float* highRow = highWork.getChannel (c);
        runFilter (low, c, channel, lowRow, frames);
        runFilter (high, c, channel, highRow, frames);

        if (! lowFading && ! highFading)
        {
            if (low.state == on)
                vsp::copy_32f (channel, lowRow, frames);
            else if (high.state == on)
                vsp::copy_32f (channel, highRow, frames);
        }
        else if (lowFading && highFading)
        {
            vsp::add_32f (channel, lowRow, highRow, frames);
        }
        else
        {
            // Exactly one fades; the other is off (its row is zero) or on.
            vsp::addInPlace_32f (channel, (lowFading ? (high.state == off ? lowRow : highRow) : (low.state == off ? highRow : lowRow)), frames);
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

} // namespace audio
