#include "velqa/core/audio/PositionableResamplingAudioSource.h"

#include <cmath>

namespace velqa
{

PositionableResamplingAudioSource::PositionableResamplingAudioSource (double targetRate)
    : targetSampleRate (targetRate)
{
}

PositionableResamplingAudioSource::~PositionableResamplingAudioSource() = default;

void PositionableResamplingAudioSource::updateRatio()
{
    ratio = sourceSampleRate > 0.0 && targetSampleRate > 0.0 ? sourceSampleRate / targetSampleRate : 1.0;
    if (resampler != nullptr)
        resampler->setResamplingRatio (ratio);
}

void PositionableResamplingAudioSource::setSource (juce::PositionableAudioSource* newSource, double sourceRate)
{
    sourceSampleRate = sourceRate;
    source = newSource;
    resampler.reset();
    if (source != nullptr)
        resampler = std::make_unique<juce::ResamplingAudioSource> (source, false, 2);
    updateRatio();

    if (source != nullptr)
    {
        source->setNextReadPosition (0);
        if (prepared)
            resampler->prepareToPlay (blockSize, targetSampleRate);
    }
}

double PositionableResamplingAudioSource::getLengthInSeconds() const
{
    return targetSampleRate > 0.0 ? static_cast<double> (getTotalLength()) / targetSampleRate : 0.0;
}

void PositionableResamplingAudioSource::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    blockSize = samplesPerBlockExpected;
    targetSampleRate = sampleRate;
    updateRatio();
    prepared = true;
    if (resampler != nullptr)
        resampler->prepareToPlay (samplesPerBlockExpected, sampleRate);
}

void PositionableResamplingAudioSource::releaseResources()
{
    prepared = false;
    if (resampler != nullptr)
        resampler->releaseResources();
}

void PositionableResamplingAudioSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    if (resampler == nullptr)
    {
        info.clearActiveBufferRegion();
        return;
    }
    resampler->getNextAudioBlock (info);
}

void PositionableResamplingAudioSource::setNextReadPosition (juce::int64 newPosition)
{
    if (source == nullptr)
        return;
    source->setNextReadPosition (static_cast<juce::int64> (std::llround (static_cast<double> (newPosition) * ratio)));
    if (resampler != nullptr)
        resampler->flushBuffers();
}

juce::int64 PositionableResamplingAudioSource::getNextReadPosition() const
{
    if (source == nullptr || ratio <= 0.0)
        return 0;
    return static_cast<juce::int64> (std::llround (static_cast<double> (source->getNextReadPosition()) / ratio));
}

juce::int64 PositionableResamplingAudioSource::getTotalLength() const
{
    if (source == nullptr || ratio <= 0.0)
        return 0;
    return static_cast<juce::int64> (static_cast<double> (source->getTotalLength()) / ratio);
}

bool PositionableResamplingAudioSource::isLooping() const
{
    return source != nullptr && source->isLooping();
}

void PositionableResamplingAudioSource::setLooping (bool shouldLoop)
{
    if (source != nullptr)
        source->setLooping (shouldLoop);
}

} // namespace velqa
