#pragma once

#include "core/Realtime.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <new>
#include <type_traits>

namespace audio
{

/** A non-owning view of a multichannel block: channel pointers into someone else's samples,
    with a frame count, that can step forward through the block.

    resize allocates (call it in prepare); viewOf and advance are real-time safe. Not copyable. */
template <typename T>
class ProcessBuffer
{
    static_assert (std::is_same_v<T, float>, "sample buffers hold float samples");

public:
    static constexpr int maxChannels = 32;

    ProcessBuffer() = default;
    ProcessBuffer (const ProcessBuffer&) = delete;
    ProcessBuffer& operator= (const ProcessBuffer&) = delete;

    /** Room for channelCount channel pointers, all null. */
    bool resize (int channelCount)
    {
        const int n = channelCount > 0 ? channelCount : 0;
        pointers.reset (n > 0 ? new (std::nothrow) T*[static_cast<std::size_t> (n)]() : nullptr);
        if (n > 0 && pointers == nullptr)
        {
            capacity = channels = frames = 0;
            return false;
        }
        capacity = channels = n;
        frames = 0;
        return true;
    }

    /** Views the source from offset on. A source of more channels than the view has room for
        (or more than 32) leaves the view unchanged. */
    void viewOf (juce::AudioBuffer<T>& source, int offset) ZINDO_REALTIME
    {
        const int sourceChannels = source.getNumChannels();
        if (sourceChannels > capacity || sourceChannels > maxChannels)
            return;

        const int samples = source.getNumSamples();
        const int start = offset < 0 ? 0 : (offset > samples ? samples : offset);
        T* const* sourcePointers = source.getArrayOfWritePointers();
        for (int c = 0; c < capacity; ++c)
            pointers[c] = c < sourceChannels ? sourcePointers[c] + start : nullptr;
        channels = sourceChannels;
        frames = samples - start;
    }

    /** Moves every channel forward by step samples; false, moving nothing, when fewer than step
        frames remain. */
    bool advance (int step) ZINDO_REALTIME
    {
        if (frames < step)
            return false;
        for (int c = 0; c < channels; ++c)
            if (pointers[c] != nullptr)
                pointers[c] += step;
        frames -= step;
        return true;
    }

    int getChannels() const noexcept { return channels; }
    int getFrames() const noexcept { return frames; }
    T* getChannel (int index) const noexcept { return pointers[index]; }
    T* const* getChannelPointers() const noexcept { return pointers.get(); }

private:
    int capacity = 0;
    int channels = 0;
    int frames = 0;
    std::unique_ptr<T*[]> pointers;
};

} // namespace audio
