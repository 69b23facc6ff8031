#include "audio/BrakeUnit.h"

#include "vsp/Vsp.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace audio
{

BrakeUnit::BrakeUnit (int channels) : BusUnit (channels) {}

BrakeUnit::~BrakeUnit() = default;

void BrakeUnit::setLength (double ms) noexcept
{
    if (! std::isnan (ms))
        lengthMs.store (std::clamp (ms, minLengthMs, maxLengthMs), std::memory_order_relaxed);
}

void BrakeUnit::prepare (const UnitSetup& setup)
{
    release();
    if (! (setup.sampleRate > 0.0) || channelCount <= 0 || channelCount > ScratchProcessor::maxChannels)
        return;

    const int frames = static_cast<int> (setup.sampleRate * 0.001 * 6000.0);
    if (! ring.allocate (channelCount, frames) || ! view.resize (channelCount) || ! blendView.resize (channelCount)
        || ! blendBuffer.allocate (channelCount, SwitchFade::length) || ! scratch.prepare (channelCount, &ring, setup.sampleRate))
    {
        release();
        return;
    }
    capacity = frames;
    sampleRate = setup.sampleRate;
}

void BrakeUnit::release()
{
    sampleRate = 0.0;
    recorded = 0;
    rendered = 0;
    capacity = 0;
    active = false;
    scratch.release();
    ring.release();
    view.resize (0);
    blendView.resize (0);
    blendBuffer.release();
}

void BrakeUnit::process (juce::AudioSampleBuffer& block) ZINDO_REALTIME
{
    const int n = block.getNumSamples();
    if (sampleRate <= 0.0 || n <= 0 || block.getNumChannels() != channelCount)
        return;

    const bool wanted = requested.load();
    const bool switchingOff = active && ! wanted;
    if (! active && wanted)
    {
        scratch.setTarget (0.0, getLength());
        active = true;
        engageBlendDone = 0;
    }
    if (! active)
        return;

    float* const* samples = block.getArrayOfWritePointers();
    if (recorded < capacity)
    {
        const int k = std::min (n, capacity - recorded);
        ring.appendWrapping (samples, k);
        recorded += k;
    }

    scratch.setTransitionMs (getLength());

    if (switchingOff)
    {
        // The braked sound of the next few milliseconds, blended into the live input.
        const int frames = std::min (n, SwitchFade::length);
        juce::AudioBuffer<float> braked (blendBuffer.getChannelPointers(), channelCount, frames);
        blendView.viewOf (braked, 0);
        scratch.render (blendView, frames);
        SwitchFade::blend (samples, blendBuffer.getChannelPointers(), channelCount, frames, 0);

        scratch.setTarget (1.0, 0.0);
        active = false;
        ring.reset();
        recorded = 0;
        rendered = 0;
        return;
    }

    view.viewOf (block, 0);
    int lead = 0;
    // Only the first block lacks the processor's look-ahead: after it the ring stays ahead, as
    // the brake never plays faster than the input arrives. A live lead in a later block would
    // jump back to the live signal and click.
    if (rendered == 0 && ring.getAvailable() < n + liveLead)
    {
        if (! view.advance (liveLead))
            return;
        lead = liveLead;
    }

    // The live samples that the braked sound fades in over, kept before it overwrites them.
    const int blended = std::min (SwitchFade::length - engageBlendDone, n - lead);
    for (int c = 0; c < channelCount && blended > 0; ++c)
        vsp::copy_32f (blendBuffer.getChannel (c), samples[c] + lead, blended);

    const int done = scratch.render (view, n - lead);
    rendered = done > std::numeric_limits<int>::max() - rendered ? std::numeric_limits<int>::max() : rendered + done;

    if (blended > 0)
    {
        float* starts[ScratchProcessor::maxChannels];
        for (int c = 0; c < channelCount; ++c)
            starts[c] = samples[c] + lead;
        SwitchFade::blend (starts, blendBuffer.getChannelPointers(), channelCount, blended, engageBlendDone);
        engageBlendDone += blended;
    }
}

} // namespace audio
