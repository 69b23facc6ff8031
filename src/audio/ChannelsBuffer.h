#pragma once

#include "vsp/Vsp.h"

#include <new>
#include <type_traits>

namespace audio
{

/** An owning multichannel sample buffer: one 32-byte-aligned block from the vector-operation
    layer, each channel's row padded to a multiple of 8 samples (channel i starts at
    storage + i x stride), zeroed on allocation.

    allocate and release run off the audio thread; the channel pointers may be used anywhere.
    Not copyable. */
template <typename T>
class ChannelsBuffer
{
    static_assert (std::is_same_v<T, float>, "sample buffers hold float samples");

public:
    ChannelsBuffer() = default;
    ChannelsBuffer (const ChannelsBuffer&) = delete;
    ChannelsBuffer& operator= (const ChannelsBuffer&) = delete;
    ~ChannelsBuffer() { release(); }

    /** Replaces the contents by channels x frames zeroed samples. False, with the buffer left
        empty, when memory runs out. A size of 0 leaves it empty and succeeds. */
    bool allocate (int channelCount, int frameCount)
    {
        release();
        if (channelCount <= 0 || frameCount <= 0)
            return true;

        const int rowStride = (frameCount + 7) / 8 * 8;
        const long long total = static_cast<long long> (rowStride) * channelCount;
        if (total > 0x7fffffffLL)
            return false;

        T* block = vsp::malloc_32f (static_cast<int> (total), 32);
        T** pointers = new (std::nothrow) T*[static_cast<std::size_t> (channelCount)];
        if (block == nullptr || pointers == nullptr)
        {
            vsp::free (block);
            delete[] pointers;
            return false;
        }

        vsp::zero_32f (block, static_cast<int> (total));
        for (int c = 0; c < channelCount; ++c)
            pointers[c] = block + static_cast<std::ptrdiff_t> (c) * rowStride;

        storage = block;
        channelPointers = pointers;
        stride = rowStride;
        channels = channelCount;
        frames = frameCount;
        return true;
    }

    void release()
    {
        if (storage != nullptr)
            vsp::free (storage);
        delete[] channelPointers;
        storage = nullptr;
        channelPointers = nullptr;
        channels = frames = stride = 0;
    }

    int getChannels() const noexcept { return channels; }
    int getFrames() const noexcept { return frames; }
    int getStride() const noexcept { return stride; }
    bool isEmpty() const noexcept { return storage == nullptr; }

    T* getChannel (int index) const noexcept { return channelPointers[index]; }
    T* const* getChannelPointers() const noexcept { return channelPointers; }

private:
    int channels = 0;
    int frames = 0;
    int stride = 0;
    T** channelPointers = nullptr;
    T* storage = nullptr;
};

} // namespace audio
