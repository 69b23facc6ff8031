#pragma once

#include "core/Realtime.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <vector>

namespace rec
{

/** A ring of C channels that one producer (the audio thread) fills and one consumer (the
    recording thread) empties, without locks: each side owns its position and the count of
    waiting samples is an atomic.

    setSize and reset must not overlap write or read (the sink guarantees it with its locks).
    Not copyable. */
class AudioRingBuffer
{
public:
    AudioRingBuffer() = default;

    /** Room for capacity samples per channel, every page of it present, so that the producer's
        writes never fault. Allocates; neither side may run. */
    void setSize (int numChannels, int capacity);

    /** Empties the ring. Neither side may run. */
    void reset() noexcept;

    int getNumChannels() const noexcept { return storage.getNumChannels(); }
    int getCapacity() const noexcept { return capacity; }
    int getAvailable() const noexcept { return available.load (std::memory_order_acquire); }

    /** Appends numSamples of every channel; a null channel pointer writes silence. Refuses
        (false, nothing written) when the ring has no room for the whole block. Producer only. */
    bool write (const float* const* channels, int numChannels, int numSamples) noexcept ZINDO_REALTIME;

    /** Takes numSamples of every channel into the start of dest (which must be large enough)
        when that many are waiting; false and nothing read otherwise. Consumer only. */
    bool read (juce::AudioBuffer<float>& dest, int numSamples) noexcept;

    /** Drops every waiting sample. Consumer only. */
    void discard() noexcept;

private:
    juce::AudioBuffer<float> storage;
    // Taken once at setSize, so that neither side touches the buffer object itself.
    std::vector<float*> channelData;
    int capacity = 0;
    int length = 1;
    int writePosition = 0;
    int readPosition = 0;
    std::atomic<int> available { 0 };

    JUCE_DECLARE_NON_COPYABLE (AudioRingBuffer)
};

} // namespace rec
