#include "velqa/engine/player/BidirectionalAudioRing.h"

#include "vsp/Vsp.h"

#include <algorithm>

namespace velqa
{

int BidirectionalAudioRing::wrap (std::int64_t index) const noexcept
{
    const auto s = static_cast<std::int64_t> (std::max (1, size()));
    return static_cast<int> (((index % s) + s) % s);
}

void BidirectionalAudioRing::create (int numChannels, int capacity)
{
    buffer.setSize (std::max (0, numChannels), std::max (0, capacity) + 1);
    reset();
}

void BidirectionalAudioRing::resize (int numChannels, int capacity, bool keep, bool clearExtra, bool avoidReallocating)
{
    buffer.setSize (std::max (0, numChannels), std::max (0, capacity) + 1, keep, clearExtra, avoidReallocating);
    reset();
}

void BidirectionalAudioRing::reset() noexcept
{
    writtenFirst = writtenEnd = 0;
    setReadable (0, 0);
    buffer.clear();
}

void BidirectionalAudioRing::emptyWindows() noexcept
{
    writtenFirst = writtenEnd = 0;
    setReadable (0, 0);
}

int BidirectionalAudioRing::countBetween (int first, int end) const noexcept
{
    return size() == 0 ? 0 : wrap (static_cast<std::int64_t> (end) - first);
}

void BidirectionalAudioRing::setReadable (int first, int end) noexcept
{
    readable.store (window (first, end), std::memory_order_release);
}

void BidirectionalAudioRing::publish() noexcept
{
    setReadable (writtenFirst, writtenEnd);
}

int BidirectionalAudioRing::readableCount() const noexcept
{
    const auto w = readable.load (std::memory_order_acquire);
    return countBetween (firstOf (w), endOf (w));
}

int BidirectionalAudioRing::writtenCount() const noexcept
{
    return countBetween (writtenFirst, writtenEnd);
}

int BidirectionalAudioRing::makeRoomForward (int n) noexcept
{
    const int excess = std::min (n - freeRoom(), writtenCount());

    if (excess <= 0)
        return 0;

    const auto w = readable.load (std::memory_order_relaxed);
    writtenFirst = wrap (static_cast<std::int64_t> (writtenFirst) + excess);

    if (excess >= countBetween (firstOf (w), endOf (w)))
        setReadable (writtenFirst, writtenFirst);
    else
        setReadable (wrap (static_cast<std::int64_t> (firstOf (w)) + excess), endOf (w));

    return excess;
}

int BidirectionalAudioRing::makeRoomBackward (int n) noexcept
{
    const int excess = std::min (n - freeRoom(), writtenCount());

    if (excess <= 0)
        return 0;

    const auto w = readable.load (std::memory_order_relaxed);
    writtenEnd = wrap (static_cast<std::int64_t> (writtenEnd) - excess);

    if (excess >= countBetween (firstOf (w), endOf (w)))
        setReadable (writtenEnd, writtenEnd);
    else
        setReadable (firstOf (w), wrap (static_cast<std::int64_t> (endOf (w)) - excess));

    return excess;
}

void BidirectionalAudioRing::read (juce::PositionableAudioSource& source, std::int64_t position, int index, int n)
{
    if (n <= 0)
        return;

    if (source.getNextReadPosition() != position)
        source.setNextReadPosition (position);

    source.getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, index, n));
}

int BidirectionalAudioRing::fillForward (juce::PositionableAudioSource& source, std::int64_t sourcePosition, int n)
{
    n = std::min (n, freeRoom());

    if (n <= 0)
        return 0;

    const int first = std::min (n, size() - writtenEnd);
    read (source, sourcePosition, writtenEnd, first);
    read (source, sourcePosition + first, 0, n - first);
    writtenEnd = wrap (static_cast<std::int64_t> (writtenEnd) + n);
    return n;
}

int BidirectionalAudioRing::fillBackward (juce::PositionableAudioSource& source, std::int64_t sourcePosition, int n)
{
    n = std::min (n, freeRoom());

    if (n <= 0)
        return 0;

    const int start = wrap (static_cast<std::int64_t> (writtenFirst) - n);
    const int first = std::min (n, size() - start);
    read (source, sourcePosition, start, first);
    read (source, sourcePosition + first, 0, n - first);
    writtenFirst = start;
    return n;
}

bool BidirectionalAudioRing::copyReadable (int offset, int n, juce::AudioBuffer<float>& destination,
                                           int destinationStart) const noexcept
{
    const auto w = readable.load (std::memory_order_acquire);
    const int first = firstOf (w);
    const int available = countBetween (first, endOf (w));

    if (offset < 0 || n <= 0 || offset + n > available || destinationStart < 0
        || destinationStart + n > destination.getNumSamples())
        return false;

    const int start = wrap (static_cast<std::int64_t> (first) + offset);
    const int part = std::min (n, size() - start);
    const int channels = std::min (buffer.getNumChannels(), destination.getNumChannels());

    // Through raw pointers: copying buffer to buffer would read the ring's "is clear" flag,
    // which the filling thread writes with every block.
    for (int c = 0; c < channels; ++c)
    {
        destination.copyFrom (c, destinationStart, buffer.getReadPointer (c, start), part);

        if (part < n)
            destination.copyFrom (c, destinationStart + part, buffer.getReadPointer (c), n - part);
    }

    return true;
}

void BidirectionalAudioRing::reverseInPlace (juce::AudioBuffer<float>& audio, int start, int n) noexcept
{
    if (n < 2 || start < 0 || start + n > audio.getNumSamples())
        return;

    for (int c = 0; c < audio.getNumChannels(); ++c)
        vsp::flip_32f (audio.getWritePointer (c, start), n);
}

} // namespace velqa
