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
    tailLength = tailDone = 0;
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
    mixTail (info, offset, n);
}

void LoopingAudioSource::takeTail (int length) noexcept
{
    length = std::clamp (length, 0, fadeLength);
    std::array<float*, 2> channels { tail[0].data(), tail[1].data() };
    juce::AudioBuffer<float> buffer (channels.data(), 2, length);
    if (length > 0)
        source->getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, length));
    tailLength = length;
    tailDone = 0;
}

void LoopingAudioSource::mixTail (const juce::AudioSourceChannelInfo& info, int offset, int n) noexcept
{
    const int d = std::min (n, tailLength - tailDone);
    if (d <= 0)
        return;
    const int channels = std::min (2, info.buffer->getNumChannels());
    const float step = 1.0f / static_cast<float> (tailLength);
    for (int c = 0; c < channels; ++c)
    {
        float* out = info.buffer->getWritePointer (c, info.startSample + offset);
        const float* old = tail[static_cast<size_t> (c)].data() + tailDone;
        for (int i = 0; i < d; ++i)
        {
            const float in = static_cast<float> (tailDone + i + 1) * step;
            out[i] = out[i] * in + old[i] * (1.0f - in);
        }
    }
    tailDone += d;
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

    // A loop switched off while playing inside it lets playback run on; a wrap's fade that
    // was under way finishes.
    if (! loopEnabled)
    {
        inLoop = false;
        justEngaged = false;
        source->getNextAudioBlock (info);
        mixTail (info, 0, n);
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
            mixTail (info, 0, n);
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
    // A wrap on the block's edge (or an entry from beyond the far edge) jumps too.
    if (q != p)
        takeTail (static_cast<int> (std::min<std::int64_t> (fadeLength, length)));
    readChunk (info, 0, done, q);

    while (done < n)
    {
        const auto chunk = static_cast<int> (std::min<std::int64_t> (n - done, length));

        if (reversed)
            --loopCount;
        else
            ++loopCount;

        // The source stands at the edge just passed: what would follow is read before the jump.
        takeTail (static_cast<int> (std::min<std::int64_t> (fadeLength, length)));
        readChunk (info, done, chunk, reversed ? loopEnd : loopStart);
        done += chunk;
    }

    justEngaged = false;
}

} // namespace velqa
