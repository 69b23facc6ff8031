#include "velqa/engine/player/LoopingAudioSource.h"

#include <algorithm>
#include <array>

namespace velqa
{

LoopingAudioSource::LoopingAudioSource (ReversibleAudioSource* s, bool owns) : source (s), ownsSource (owns)
{
    loopEnd = source != nullptr ? source->getTotalLength() - 1 : 0;
}

LoopingAudioSource::~LoopingAudioSource()
{
    if (ownsSource)
        delete source;
}

void LoopingAudioSource::enableLoop() noexcept
{
    justEngaged = ! loopEnabled;
    loopEnabled = true;
    loopCount = 0;
}

void LoopingAudioSource::disableLoop() noexcept
{
    loopEnabled = false;
    loopCount = 0;
}

void LoopingAudioSource::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    if (source != nullptr)
        source->prepareToPlay (samplesPerBlockExpected, sampleRate);
}

void LoopingAudioSource::releaseResources()
{
    if (source != nullptr)
        source->releaseResources();
}

void LoopingAudioSource::setNextReadPosition (juce::int64 newPosition)
{
    if (source != nullptr)
        source->setNextReadPosition (newPosition);
    inLoop = false;
}

juce::int64 LoopingAudioSource::getNextReadPosition() const
{
    return source != nullptr ? source->getNextReadPosition() : 0;
}

juce::int64 LoopingAudioSource::getTotalLength() const
{
    return source != nullptr ? source->getTotalLength() : 0;
}

bool LoopingAudioSource::isLooping() const
{
    return loopEnabled || (source != nullptr && source->isLooping());
}

bool LoopingAudioSource::isReversed() const
{
    return source != nullptr && source->isReversed();
}

void LoopingAudioSource::setReversed (bool shouldPlayBackwards)
{
    if (source != nullptr)
        source->setReversed (shouldPlayBackwards);
}

void LoopingAudioSource::readChunk (const juce::AudioSourceChannelInfo& info, int offset, int n, std::int64_t from) noexcept
{
    if (n <= 0)
        return;

    source->setNextReadPosition (from);
    source->getNextAudioBlock (juce::AudioSourceChannelInfo (info.buffer, info.startSample + offset, n));

    std::array<float*, 9> channels {};
    const int count = std::min (info.buffer->getNumChannels(), static_cast<int> (channels.size()) - 1);
    const bool reversed = source->isReversed();

    // Playback that runs into the region from outside is not faded where it enters.
    int outside = 0;
    if (! reversed && from < loopStart)
        outside = static_cast<int> (std::min<std::int64_t> (n, loopStart - from));
    else if (reversed && from > loopEnd)
        outside = static_cast<int> (std::min<std::int64_t> (n, from - loopEnd));

    if (outside >= n)
        return;

    for (int c = 0; c < count; ++c)
        channels[static_cast<size_t> (c)] = info.buffer->getWritePointer (c, info.startSample + offset + outside);

    if (outside > 0 || justEngaged)
        edgeFader.skipFadeIn();

    edgeFader.setReversed (reversed);
    edgeFader.smoothBlock (outside > 0 ? (reversed ? loopEnd : loopStart) : from, n - outside, channels.data());
    justEngaged = false;
}

void LoopingAudioSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    const int n = info.numSamples;

    if (source == nullptr)
    {
        info.clearActiveBufferRegion();
        return;
    }

    const auto length = loopEnd - loopStart;
    const auto p = source->getNextReadPosition();
    const bool reversed = source->isReversed();

    edgeFader.setRangeStart (loopStart);
    edgeFader.setRangeEnd (loopEnd);
    edgeFader.setReversed (reversed);

    // A loop switched off while playing inside it lets playback run on.
    if (! loopEnabled)
    {
        inLoop = false;
        justEngaged = false;
        source->getNextAudioBlock (info);
        return;
    }

    if (length == 0 && (inLoop || p == loopStart))
    {
        source->setNextReadPosition (loopStart);
        inLoop = true;
        justEngaged = false;
        info.clearActiveBufferRegion();
        return;
    }

    if (! inLoop)
    {
        const bool reaches = reversed ? (p >= loopStart && p <= loopEnd + n) : (p >= loopStart - n && p <= loopEnd);

        if (! reaches)
        {
            justEngaged = false;
            source->getNextAudioBlock (info);
            return;
        }
    }

    const bool wasInLoop = inLoop;
    inLoop = true;

    if (length <= 0)
    {
        justEngaged = false;
        info.clearActiveBufferRegion();
        return;
    }

    std::int64_t q;
    if (! reversed)
        q = p < loopStart ? p : loopStart + (p - loopStart) % length;
    else
        q = p > loopEnd ? p : loopEnd - (loopEnd - p) % length;

    if (wasInLoop)
    {
        if (! reversed && (q == loopStart || (p < loopStart && loopStart - p < n)))
            ++loopCount;
        else if (reversed && (q == loopEnd || (p > loopEnd && p - loopEnd < n)))
            --loopCount;
    }

    const auto firstLength = reversed ? std::min<std::int64_t> (n, q - loopStart) : std::min<std::int64_t> (n, loopEnd - q);
    int done = static_cast<int> (firstLength);
    readChunk (info, 0, done, q);

    while (done < n)
    {
        const auto chunk = static_cast<int> (std::min<std::int64_t> (n - done, length));

        if (reversed)
            --loopCount;
        else
            ++loopCount;

        readChunk (info, done, chunk, reversed ? loopEnd : loopStart);
        done += chunk;
    }

    justEngaged = false;
}

} // namespace velqa
