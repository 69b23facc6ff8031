#include "velqa/engine/player/AudioSourceConnector.h"

#include "velqa/engine/player/SilentAudioSources.h"

namespace velqa
{

AudioSourceConnector::AudioSourceConnector() noexcept : current (&SilentAudioSource::getInstance())
{
}

void AudioSourceConnector::setSource (juce::AudioSource* source, bool prepareNow)
{
    if (source == nullptr)
        source = &SilentAudioSource::getInstance();

    auto* const now = current.load (std::memory_order_acquire);
    auto* const waiting = selected.load (std::memory_order_acquire);

    if (source == now && (waiting == nullptr || waiting == now))
        return;

    if (prepareNow && preparedSampleRate != 0.0)
        source->prepareToPlay (preparedBlockSize, preparedSampleRate);

    selected.store (source, std::memory_order_release);
}

void AudioSourceConnector::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    preparedBlockSize = samplesPerBlockExpected;
    preparedSampleRate = sampleRate;

    if (auto* s = selected.load (std::memory_order_acquire); s != nullptr && sampleRate != 0.0)
        s->prepareToPlay (samplesPerBlockExpected, sampleRate);
}

void AudioSourceConnector::releaseResources()
{
    if (auto* s = selected.load (std::memory_order_acquire))
        s->releaseResources();

    preparedBlockSize = 0;
    preparedSampleRate = 0.0;
}

void AudioSourceConnector::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    auto* const chosen = selected.load (std::memory_order_acquire);

    if (chosen != nullptr && chosen != current.load (std::memory_order_relaxed))
        current.store (chosen, std::memory_order_release);

    current.load (std::memory_order_relaxed)->getNextAudioBlock (info);
}

//==============================================================================
PositionableAudioSourceConnector::PositionableAudioSourceConnector() noexcept
    : positionable (&SilentPositionableAudioSource::getInstance())
{
}

PositionableAudioSourceConnector::~PositionableAudioSourceConnector()
{
    getPositionable()->releaseResources();
    connector.setSource (nullptr, false);
}

void PositionableAudioSourceConnector::setSource (juce::PositionableAudioSource* source, bool prepareNow)
{
    if (source == nullptr)
        source = &SilentPositionableAudioSource::getInstance();

    positionable.store (source, std::memory_order_release);
    connector.setSource (source, prepareNow);
}

void PositionableAudioSourceConnector::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    connector.prepareToPlay (samplesPerBlockExpected, sampleRate);
}

void PositionableAudioSourceConnector::releaseResources()
{
    connector.releaseResources();
}

void PositionableAudioSourceConnector::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    connector.getNextAudioBlock (info);
}

void PositionableAudioSourceConnector::setNextReadPosition (juce::int64 newPosition)
{
    getPositionable()->setNextReadPosition (newPosition);
}

juce::int64 PositionableAudioSourceConnector::getNextReadPosition() const
{
    return getPositionable()->getNextReadPosition();
}

juce::int64 PositionableAudioSourceConnector::getTotalLength() const
{
    return getPositionable()->getTotalLength();
}

bool PositionableAudioSourceConnector::isLooping() const
{
    return getPositionable()->isLooping();
}

//==============================================================================
ReversibleAudioSourceConnector::ReversibleAudioSourceConnector() noexcept
    : reversible (&SilentReversibleAudioSource::getInstance())
{
}

ReversibleAudioSourceConnector::~ReversibleAudioSourceConnector()
{
    getSource()->releaseResources();
    reversible.store (&SilentReversibleAudioSource::getInstance(), std::memory_order_release);
    positionableConnector.setSource (nullptr, false);
}

void ReversibleAudioSourceConnector::setSource (ReversibleAudioSource* source, bool prepareNow)
{
    if (source == nullptr)
        source = &SilentReversibleAudioSource::getInstance();

    auto* const old = getSource();
    reversedFlag = old->isReversed();

    if (source == old)
        return;

    reversible.store (source, std::memory_order_release);
    source->setReversed (reversedFlag);

    if (source != positionableConnector.getPositionable())
    {
        source->setNextReadPosition (0);
        positionableConnector.setSource (source, prepareNow);
    }
}

void ReversibleAudioSourceConnector::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    positionableConnector.prepareToPlay (samplesPerBlockExpected, sampleRate);
}

void ReversibleAudioSourceConnector::releaseResources()
{
    positionableConnector.releaseResources();
}

void ReversibleAudioSourceConnector::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    positionableConnector.getNextAudioBlock (info);
}

void ReversibleAudioSourceConnector::setNextReadPosition (juce::int64 newPosition)
{
    positionableConnector.setNextReadPosition (newPosition);
}

juce::int64 ReversibleAudioSourceConnector::getNextReadPosition() const
{
    return positionableConnector.getNextReadPosition();
}

juce::int64 ReversibleAudioSourceConnector::getTotalLength() const
{
    return positionableConnector.getTotalLength();
}

bool ReversibleAudioSourceConnector::isLooping() const
{
    return positionableConnector.isLooping();
}

bool ReversibleAudioSourceConnector::isReversed() const
{
    return getSource()->isReversed();
}

void ReversibleAudioSourceConnector::setReversed (bool shouldPlayBackwards)
{
    getSource()->setReversed (shouldPlayBackwards);
}

} // namespace velqa
