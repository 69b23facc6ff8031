#include "velqa/engine/player/StutteringAudioSource.h"

#include <algorithm>

namespace velqa
{

StutteringAudioSource::StutteringAudioSource (ReversibleAudioSource* s, bool owns)
    : source (s), ownsSource (owns), slice (2, 3087)
{
    slice.clear();
}

StutteringAudioSource::~StutteringAudioSource()
{
    if (ownsSource)
        delete source;
}

int StutteringAudioSource::getSliceFadeLength() const noexcept
{
    return std::min (stutterLength / 20, 256);
}

bool StutteringAudioSource::startStutter() noexcept
{
    stutterActive = true;
    capturePending = true;
    restartPending = stutterPosition != capturedFrom;
    return restartPending;
}

void StutteringAudioSource::prepareToPlay (int samplesPerBlockExpected, double newRate)
{
    if (source != nullptr)
        source->prepareToPlay (samplesPerBlockExpected, newRate);

    if (newRate > 0.0 && sampleRate > 0.0)
        stutterLength = std::max (1, static_cast<int> (static_cast<double> (stutterLength) * newRate / sampleRate));

    slice.setSize (2, stutterLength, true, true);
    sampleRate = newRate > 0.0 ? newRate : sampleRate;
    blockSize = samplesPerBlockExpected;
    capturePending = true;
    restartPending = true;
}

void StutteringAudioSource::releaseResources()
{
    if (source != nullptr)
        source->releaseResources();
}

void StutteringAudioSource::setNextReadPosition (juce::int64 newPosition)
{
    if (source != nullptr)
        source->setNextReadPosition (newPosition);
    stutterPosition = newPosition;
    capturePending = true;
}

juce::int64 StutteringAudioSource::getNextReadPosition() const
{
    if (stutterActive)
        return stutterPosition;
    return source != nullptr ? source->getNextReadPosition() : 0;
}

juce::int64 StutteringAudioSource::getTotalLength() const
{
    return source != nullptr ? source->getTotalLength() : 0;
}

bool StutteringAudioSource::isLooping() const
{
    return stutterActive || (source != nullptr && source->isLooping());
}

bool StutteringAudioSource::isReversed() const
{
    return source != nullptr && source->isReversed();
}

void StutteringAudioSource::setReversed (bool shouldPlayBackwards)
{
    if (source != nullptr)
        source->setReversed (shouldPlayBackwards);
}

void StutteringAudioSource::capture() noexcept
{
    capturePending = false;
    capturedFrom = stutterPosition;

    const int length = std::min (stutterLength, slice.getNumSamples());
    if (length <= 0)
        return;

    source->setNextReadPosition (capturedFrom);
    source->getNextAudioBlock (juce::AudioSourceChannelInfo (&slice, 0, length));

    // Rising from silence at the first sample, falling to silence at the last.
    const int fade = std::min (getSliceFadeLength(), length / 2);
    for (int c = 0; c < slice.getNumChannels(); ++c)
    {
        float* s = slice.getWritePointer (c);
        for (int i = 0; i < fade; ++i)
        {
            const float gain = static_cast<float> (i) / static_cast<float> (fade);
            s[i] *= gain;
            s[length - 1 - i] *= gain;
        }
    }

    source->setNextReadPosition (capturedFrom);
}

void StutteringAudioSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    if (source == nullptr)
    {
        info.clearActiveBufferRegion();
        return;
    }

    if (restartPending)
    {
        readIndex = 0;
        restartPending = false;
    }

    // The slice is taken when the stutter plays: reading it ahead while passing through would
    // move the links below (a loop's wrap count) for nothing.
    if (! stutterActive)
    {
        source->getNextAudioBlock (info);
        return;
    }

    if (capturePending)
        capture();

    const int length = std::min (stutterLength, slice.getNumSamples());
    auto& out = *info.buffer;

    if (length <= 0)
    {
        info.clearActiveBufferRegion();
        return;
    }

    int index = readIndex % length;
    for (int done = 0; done < info.numSamples;)
    {
        const int part = std::min (info.numSamples - done, length - index);

        for (int c = 0; c < out.getNumChannels(); ++c)
        {
            if (c < slice.getNumChannels())
                out.copyFrom (c, info.startSample + done, slice, c, index, part);
            else
                out.clear (c, info.startSample + done, part);
        }

        done += part;
        index = 0;
    }

    readIndex = (readIndex % length + info.numSamples) % length;
}

} // namespace velqa
