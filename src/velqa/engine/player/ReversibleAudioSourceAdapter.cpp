#include "velqa/engine/player/ReversibleAudioSourceAdapter.h"

#include "vsp/Vsp.h"

namespace velqa
{

ReversibleAudioSourceAdapter::ReversibleAudioSourceAdapter (juce::PositionableAudioSource* s, bool owns)
    : source (s), ownsSource (owns)
{
}

ReversibleAudioSourceAdapter::~ReversibleAudioSourceAdapter()
{
    if (ownsSource)
        delete source;
}

void ReversibleAudioSourceAdapter::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    if (source != nullptr)
        source->prepareToPlay (samplesPerBlockExpected, sampleRate);
}

void ReversibleAudioSourceAdapter::releaseResources()
{
    if (source != nullptr)
        source->releaseResources();
}

void ReversibleAudioSourceAdapter::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    const int n = info.numSamples;

    if (source == nullptr)
    {
        info.clearActiveBufferRegion();
        position += reversed ? -n : n;
        return;
    }

    const auto first = reversed ? position - n : position;

    if (source->getNextReadPosition() != first)
        source->setNextReadPosition (first);

    source->getNextAudioBlock (info);

    if (! reversed)
    {
        position += n;
        return;
    }

    if (n >= 2)
        for (int c = 0; c < info.buffer->getNumChannels(); ++c)
            vsp::flip_32f (info.buffer->getWritePointer (c, info.startSample), n);

    position -= n;
}

void ReversibleAudioSourceAdapter::setNextReadPosition (juce::int64 newPosition)
{
    position = newPosition;

    if (source != nullptr)
        source->setNextReadPosition (newPosition);
}

juce::int64 ReversibleAudioSourceAdapter::getTotalLength() const
{
    return source != nullptr ? source->getTotalLength() : 0;
}

bool ReversibleAudioSourceAdapter::isLooping() const
{
    return source != nullptr && source->isLooping();
}

} // namespace velqa
