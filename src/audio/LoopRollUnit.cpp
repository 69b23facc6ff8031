#include "audio/LoopRollUnit.h"

#include "vsp/Vsp.h"

#include <algorithm>
#include <cmath>

namespace audio
{

namespace
{

/** Frames of a read of count from offset that lie inside a ring of that capacity. */
int framesInside (int offset, int count, int capacity) noexcept
{
    return std::clamp (capacity - offset, 0, count);
}

} // namespace

LoopPlayer::LoopPlayer()
{
    for (int i = 0; i < blendLength; ++i)
    {
        fadeIn[i] = fadeInAt (i);
        fadeOut[i] = 1.0f - fadeIn[i];
    }
}

float LoopPlayer::fadeInAt (int i) noexcept
{
    return std::pow (static_cast<float> (i) / static_cast<float> (blendLength), 0.4f);
}

void LoopPlayer::prepare (SampleRing* r) noexcept
{
    ring = r;
    tailView = loopView = 0;
    blendDone = position = requestedLength = loopLength = 0;
    playState = looping;
}

void LoopPlayer::release() noexcept
{
    prepare (nullptr);
}

void LoopPlayer::restart (int k) noexcept ZINDO_REALTIME
{
    blendDone = 0;
    playState = k > 0 ? blending : looping;
    position = k > 0 && loopLength > 0 ? position % loopLength : 0;
    loopView = 0;
    tailView = k > 0 ? k : 0;
    if (ring != nullptr)
    {
        ring->setReadOffset (position);
        ring->setAvailable (ring->getWritePosition() - position);
    }
}

void LoopPlayer::blendPiece (float* const* output, int offset, int count) noexcept ZINDO_REALTIME
{
    const int capacity = ring->getCapacity();
    const int loopFrames = framesInside (offset, count, capacity);
    const int tailFrames = framesInside (tailView, count, capacity);
    for (int c = 0; c < ring->getChannels(); ++c)
    {
        const float* recording = ring->getChannel (c);
        vsp::zero_32f (output[c], count);
        vsp::mul_32f (output[c], fadeIn + blendDone, recording + offset, loopFrames);
        vsp::addProduct_32f (output[c], fadeOut + blendDone, recording + tailView, tailFrames);
    }
}

void LoopPlayer::copyPiece (float* const* output, int offset, int count) noexcept ZINDO_REALTIME
{
    const int inside = framesInside (offset, count, ring->getCapacity());
    for (int c = 0; c < ring->getChannels(); ++c)
    {
        vsp::copy_32f (output[c], ring->getChannel (c) + offset, inside);
        vsp::zero_32f (output[c] + inside, count - inside);
    }
}

void LoopPlayer::render (float* const* output, int frames) noexcept ZINDO_REALTIME
{
    if (ring == nullptr || ring->getChannels() > SampleRing::maxChannels)
        return;

    float* at[SampleRing::maxChannels];
    const int channels = ring->getChannels();
    int done = 0;
    while (done < frames)
    {
        // A loop of no sample would never move on.
        loopLength = std::max (1, requestedLength);
        const int remaining = frames - done;
        for (int c = 0; c < channels; ++c)
            at[c] = output[c] + done;

        if (playState == blending)
        {
            const int count = std::min (blendLength - blendDone, remaining);
            loopView = ring->getReadOffset();
            blendPiece (at, loopView, count);
            ring->setReadOffset (loopView + count);
            tailView += count;
            done += count;
            blendDone += count;
            if (blendDone > blendLength - 1)
                playState = looping;
            position += count;
            if (position >= loopLength)
                restart (position);
        }
        else
        {
            const int count = std::min (loopLength - position, remaining);
            if (count < 0)
            {
                restart (position);
                continue;
            }
            loopView = ring->getReadOffset();
            copyPiece (at, loopView, count);
            ring->setReadOffset (loopView + count);
            done += count;
            position += count;
            if (position >= loopLength)
                restart (position);
        }
    }
}

//==============================================================================
LoopRollUnit::LoopRollUnit (int channels) : BusUnit (channels) {}

LoopRollUnit::~LoopRollUnit() = default;

void LoopRollUnit::setLength (double ms) noexcept
{
    if (! std::isnan (ms))
        lengthMs.store (std::clamp (ms, minLengthMs, maxLengthMs), std::memory_order_relaxed);
}

void LoopRollUnit::prepare (const UnitSetup& setup)
{
    release();
    if (! (setup.sampleRate > 0.0) || channelCount <= 0 || channelCount > SampleRing::maxChannels)
        return;

    // The longest loop and the blend that follows its end.
    const int frames = LoopPlayer::blendLength + static_cast<int> (setup.sampleRate * 0.001 * 6000.0);
    if (! ring.allocate (channelCount, frames) || ! blendBuffer.allocate (channelCount, SwitchFade::length))
    {
        release();
        return;
    }
    player.prepare (&ring);
    capacity = frames;
    sampleRate = setup.sampleRate;
}

void LoopRollUnit::release()
{
    sampleRate = 0.0;
    recorded = 0;
    capacity = 0;
    active = false;
    player.release();
    ring.release();
    blendBuffer.release();
}

void LoopRollUnit::process (juce::AudioSampleBuffer& block) ZINDO_REALTIME
{
    const int n = block.getNumSamples();
    if (sampleRate <= 0.0 || n <= 0 || block.getNumChannels() != channelCount)
        return;

    const bool wanted = requested.load();
    const bool switchingOff = active && ! wanted;
    if (! active && wanted)
        active = true;
    if (! active)
        return;

    float* const* samples = block.getArrayOfWritePointers();
    if (recorded < capacity)
        recorded += ring.appendToEnd (samples, std::min (n, capacity - recorded));

    player.setRequestedLength (static_cast<int> (sampleRate * 0.001 * getLength()));

    if (switchingOff)
    {
        // The loop's next few milliseconds, blended into the live input.
        const int frames = std::min (n, SwitchFade::length);
        player.render (blendBuffer.getChannelPointers(), frames);
        SwitchFade::blend (samples, blendBuffer.getChannelPointers(), channelCount, frames, 0);

        active = false;
        recorded = 0;
        player.restart (0);
        ring.reset();
        return;
    }

    player.render (samples, n);
}

} // namespace audio
