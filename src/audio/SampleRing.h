#pragma once

#include "audio/ChannelsBuffer.h"
#include "core/Realtime.h"

namespace audio
{

/** A recording of a few seconds of multichannel signal that the time effects play back: input
    is appended at a write position, a reader takes frames from a read offset.

    Appending either wraps (the oldest frames are overwritten, the reader then starts at the
    oldest frame kept) or stops at the end. Reads never leave the ring: frames asked for beyond
    what was recorded come from whatever the ring held (silence after allocation).

    allocate and release run off the audio thread; everything else is real-time safe and belongs
    to the audio thread. Not copyable. */
class SampleRing
{
public:
    /** The most channels a ring's readers handle. */
    static constexpr int maxChannels = 8;

    SampleRing() = default;
    SampleRing (const SampleRing&) = delete;
    SampleRing& operator= (const SampleRing&) = delete;

    /** channels (1 to 8) x capacity frames of silence, empty positions; false when memory runs out. */
    bool allocate (int channelCount, int capacityFrames);
    void release();

    /** Appends frames of each source channel, wrapping at the end; at most the capacity is kept,
        and once the ring is full the read offset follows the write position. */
    void appendWrapping (const float* const* source, int frames) noexcept ZINDO_REALTIME;

    /** Appends what fits before the end and returns that number; the rest is dropped. */
    int appendToEnd (const float* const* source, int frames) noexcept ZINDO_REALTIME;

    /** Copies frames from the read offset into each destination channel, wrapping at the read
        limit, and with advance moves the read offset past them and lowers the available count
        (not below 0). */
    void read (float* const* destination, int frames, bool advance) noexcept ZINDO_REALTIME;

    /** Empties the ring (its samples stay until overwritten). */
    void reset() noexcept ZINDO_REALTIME;

    int getChannels() const noexcept { return samples.getChannels(); }
    int getCapacity() const noexcept { return capacity; }
    int getWritePosition() const noexcept { return writePosition; }
    int getReadOffset() const noexcept { return readOffset; }
    int getAvailable() const noexcept { return available; }
    const float* getChannel (int channel) const noexcept { return samples.getChannel (channel); }

    /** Where a reader that keeps its own positions (the loop player) stands. */
    void setReadOffset (int offset) noexcept ZINDO_REALTIME;
    void setAvailable (int count) noexcept { available = count; }

private:
    ChannelsBuffer<float> samples;
    int capacity = 0;
    int writePosition = 0;
    int readOffset = 0;
    int readLimit = 0;
    int available = 0;
};

} // namespace audio
