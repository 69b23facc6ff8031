#include "velqa/engine/player/ReversibleAudioTransportSource.h"

#include <algorithm>
#include <cmath>

namespace velqa
{

ReversibleAudioTransportSource::ReversibleAudioTransportSource (ReversibleAudioSource* s, double rate)
    : source (s), readSource (s), sourceSampleRate (rate)
{
    if (source != nullptr)
    {
        source->setNextReadPosition (0);
        if (sourceSampleRate != 0.0)
        {
            resampler = std::make_unique<PositionableResamplingAudioSource> (source, false, sourceSampleRate);
            readSource = resampler.get();
        }
    }
}

ReversibleAudioTransportSource::~ReversibleAudioTransportSource() = default;

void ReversibleAudioTransportSource::start (bool fadeIn) noexcept
{
    // The fade is stored first, so that a block that sees the request sees its fade too.
    fadeInOnStart.store (fadeIn, std::memory_order_relaxed);
    playing.store (true, std::memory_order_release);
}

void ReversibleAudioTransportSource::stop (bool fadeOut) noexcept
{
    fadeOutOnStop.store (fadeOut, std::memory_order_relaxed);
    playing.store (false, std::memory_order_release);
}

//==============================================================================
void ReversibleAudioTransportSource::prepareToPlay (int samplesPerBlockExpected, double newRate)
{
    if (resampler != nullptr)
        resampler->prepareToPlay (samplesPerBlockExpected, newRate);   // its ratio: source rate / newRate
    else if (source != nullptr)
        source->prepareToPlay (samplesPerBlockExpected, newRate);

    sampleRate = newRate;
}

void ReversibleAudioTransportSource::releaseResources()
{
    if (readSource != nullptr)
        readSource->releaseResources();
}

//==============================================================================
void ReversibleAudioTransportSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    if (readSource == nullptr)
    {
        info.clearActiveBufferRegion();
        setStopped (true);
        lastGain = gain.load (std::memory_order_relaxed);
        return;
    }

    const bool wantsToPlay = playing.load (std::memory_order_acquire);
    const int fadeSamples = std::min (info.numSamples, fadeLength);
    auto* buffer = info.buffer;

    if (! stopped)
    {
        if (wantsToPlay)
        {
            readSource->getNextAudioBlock (info);
        }
        else
        {
            info.clearActiveBufferRegion();

            if (fadeOutOnStop.load (std::memory_order_relaxed))
            {
                // The fade-out is read ahead and the source put back, so that the next start
                // plays these samples again at full level instead of skipping them.
                const auto saved = source->getNextReadPosition();
                readSource->getNextAudioBlock (juce::AudioSourceChannelInfo (buffer, info.startSample, fadeSamples));
                seekSource (saved);

                for (int c = 0; c < buffer->getNumChannels(); ++c)
                    buffer->applyGainRamp (c, info.startSample, fadeSamples, 1.0f, 0.0f);
            }
        }

        setStopped (! wantsToPlay);
        applyGain (info);
    }
    else if (wantsToPlay)
    {
        readSource->getNextAudioBlock (info);

        if (fadeInOnStart.load (std::memory_order_relaxed))
            for (int c = 0; c < buffer->getNumChannels(); ++c)
                buffer->applyGainRamp (c, info.startSample, fadeSamples, 0.0f, 1.0f);

        setStopped (false);
        applyGain (info);
    }
    else
    {
        info.clearActiveBufferRegion();
        lastGain = gain.load (std::memory_order_relaxed);
    }
}

void ReversibleAudioTransportSource::setStopped (bool nowStopped) noexcept
{
    if (stopped == nowStopped)
        return;

    stopped = nowStopped;
    announcer.triggerAsyncUpdate();
}

void ReversibleAudioTransportSource::applyGain (const juce::AudioSourceChannelInfo& info) noexcept
{
    const float target = gain.load (std::memory_order_relaxed);

    if (lastGain != target || target != 1.0f)
        for (int c = 0; c < info.buffer->getNumChannels(); ++c)
            info.buffer->applyGainRamp (c, info.startSample, info.numSamples, lastGain, target);

    lastGain = target;
}

//==============================================================================
double ReversibleAudioTransportSource::outputPerSource() const noexcept
{
    return sampleRate > 0.0 && sourceSampleRate > 0.0 ? sampleRate / sourceSampleRate : 1.0;
}

void ReversibleAudioTransportSource::seekSource (juce::int64 sourcePosition) noexcept
{
    // The resampler's own seek is what drops its read-ahead; the source is then set exactly.
    if (resampler != nullptr)
        resampler->setNextReadPosition (static_cast<juce::int64> (std::llround (static_cast<double> (sourcePosition) * outputPerSource())));
    source->setNextReadPosition (sourcePosition);
}

void ReversibleAudioTransportSource::setNextReadPosition (juce::int64 newPosition)
{
    if (source == nullptr)
        return;

    if (sampleRate > 0.0 && sourceSampleRate > 0.0)
        seekSource (static_cast<juce::int64> (std::llround (sourceSampleRate * static_cast<double> (newPosition) / sampleRate)));
    else
        seekSource (newPosition);
}

juce::int64 ReversibleAudioTransportSource::getNextReadPosition() const
{
    if (source == nullptr)
        return 0;
    return static_cast<juce::int64> (std::llround (static_cast<double> (source->getNextReadPosition()) * outputPerSource()));
}

juce::int64 ReversibleAudioTransportSource::getTotalLength() const
{
    if (source == nullptr)
        return 0;
    return static_cast<juce::int64> (std::llround (static_cast<double> (source->getTotalLength()) * outputPerSource()));
}

double ReversibleAudioTransportSource::getPositionMs() const noexcept
{
    return sampleRate > 0.0 ? static_cast<double> (getNextReadPosition()) * 1000.0 / sampleRate : 0.0;
}

void ReversibleAudioTransportSource::setPositionMs (double ms) noexcept
{
    if (sampleRate > 0.0)
        setNextReadPosition (static_cast<juce::int64> (std::llround (sampleRate * ms / 1000.0)));
}

bool ReversibleAudioTransportSource::isLooping() const
{
    return source != nullptr && source->isLooping();
}

bool ReversibleAudioTransportSource::isReversed() const
{
    return source != nullptr ? source->isReversed() : reversedFlag;
}

void ReversibleAudioTransportSource::setReversed (bool shouldPlayBackwards)
{
    if (source != nullptr)
        source->setReversed (shouldPlayBackwards);
    reversedFlag = shouldPlayBackwards;
}

} // namespace velqa
