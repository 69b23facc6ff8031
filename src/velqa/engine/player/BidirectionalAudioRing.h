#pragma once

#include "core/Realtime.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

namespace velqa
{

/** The ring of decoded audio behind a deck's read-ahead: it grows at either end (reading ahead
    forwards or backwards) and gives up samples at the opposite end when full, always holding
    the audio in source order.

    Two windows share the ring: the written one, which the read-ahead thread extends and which
    is not yet to be read, and the readable one, which the audio thread reads. The owner makes
    room and publishes under its own lock and fills without it. The readable window's two
    indices travel together in one atomic word, stored with release ordering and loaded with
    acquire ordering: a reader never pairs one window's start with another's end, and sees only
    audio that was completely written before it was published. */
class BidirectionalAudioRing
{
public:
    BidirectionalAudioRing() = default;

    /** A ring for `capacity` samples per channel (one more slot is kept free so that full and
        empty differ), cleared, with every index at 0. Allocates. */
    void create (int numChannels, int capacity);
    /** Resizes the buffer with the given flags, then resets. */
    void resize (int numChannels, int capacity, bool keepExistingContent, bool clearExtraSpace, bool avoidReallocating);
    /** Every index to 0 and the audio cleared. */
    void reset() noexcept;
    /** Every index to 0, the audio left as it is: empties both windows in constant time. */
    void emptyWindows() noexcept;

    int getNumChannels() const noexcept { return buffer.getNumChannels(); }
    int getCapacity() const noexcept { return std::max (0, size() - 1); }

    /** The readable window becomes the written one. */
    void publish() noexcept;
    /** The number of samples in the readable window. */
    int readableCount() const noexcept ZINDO_REALTIME;
    /** The number of samples in the written window. */
    int writtenCount() const noexcept;

    /** Drops as many samples at the start as needed for n more at the end and returns how many
        it dropped (0 when they already fit). The readable window loses the same samples at
        once; when it loses all it has, it is left empty at the new start. */
    int makeRoomForward (int n) noexcept;
    /** The same at the other end: samples are dropped at the end to make room at the start. */
    int makeRoomBackward (int n) noexcept;

    /** Appends n samples read from the source at `sourcePosition` after the written window (two
        reads when they wrap past the buffer's end); the source is only repositioned when it is
        not already there. At most the free room is filled; answers the count filled. */
    int fillForward (juce::PositionableAudioSource& source, std::int64_t sourcePosition, int n);
    /** Prepends n samples read forwards from the source at `sourcePosition`, landing just before
        the written window so that the first of them becomes its first sample. */
    int fillBackward (juce::PositionableAudioSource& source, std::int64_t sourcePosition, int n);

    /** Copies n samples per channel, from `offset` samples after the readable window's first,
        into the destination at `destinationStart`; channels beyond the ring's are left alone.
        Copies nothing when the samples asked for are not all readable. */
    bool copyReadable (int offset, int n, juce::AudioBuffer<float>& destination, int destinationStart) const noexcept ZINDO_REALTIME;

    /** Reverses the order of the n samples from `start` in every channel; fewer than 2 samples
        are left as they are. */
    static void reverseInPlace (juce::AudioBuffer<float>& audio, int start, int n) noexcept ZINDO_REALTIME;

    // The window indices, for the owner's bookkeeping.
    int getWrittenFirst() const noexcept { return writtenFirst; }
    int getWrittenEnd() const noexcept { return writtenEnd; }
    int getReadableFirst() const noexcept { return firstOf (readable.load (std::memory_order_acquire)); }
    int getReadableEnd() const noexcept { return endOf (readable.load (std::memory_order_acquire)); }

private:
    int size() const noexcept { return buffer.getNumSamples(); }
    int wrap (std::int64_t index) const noexcept;
    void read (juce::PositionableAudioSource& source, std::int64_t position, int index, int n);
    int freeRoom() const noexcept { return getCapacity() - writtenCount(); }
    int countBetween (int first, int end) const noexcept;
    void setReadable (int first, int end) noexcept;

    static std::uint64_t window (int first, int end) noexcept
    {
        return (static_cast<std::uint64_t> (static_cast<std::uint32_t> (first)) << 32) | static_cast<std::uint32_t> (end);
    }
    static int firstOf (std::uint64_t w) noexcept { return static_cast<int> (w >> 32); }
    static int endOf (std::uint64_t w) noexcept { return static_cast<int> (w & 0xffffffffu); }

    juce::AudioBuffer<float> buffer;
    int writtenFirst = 0, writtenEnd = 0;
    std::atomic<std::uint64_t> readable { 0 };
    static_assert (std::atomic<std::uint64_t>::is_always_lock_free);
};

} // namespace velqa
