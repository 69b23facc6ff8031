#pragma once

#include "velqa/core/audio/IBuffer.h"
#include "vsp/Vsp.h"

#include <array>
#include <cstdint>
#include <type_traits>

namespace velqa
{

/** A fixed-size multichannel store of T samples in one 32-byte aligned block: each channel's
    row is samples x sizeof (T) rounded up to a multiple of 32 bytes, rows one after the other.
    A block that cannot be allocated (or more than 32 channels) leaves an empty buffer: zero
    channels, samples, stride and size, and no channel pointers. The samples start at zero.
    Allocates at construction; its rows may then be used from any thread. Not copyable. */
template <typename T>
class AudioBuffer : public IBuffer
{
    static_assert (std::is_same_v<T, short> || std::is_same_v<T, unsigned char>,
                   "16-bit audio or 8-bit peaks");

public:
    static constexpr int maxChannels = 32;

    AudioBuffer (int channelCount, int sampleCount)
    {
        if (channelCount <= 0 || channelCount > maxChannels || sampleCount <= 0)
            return;

        const std::int64_t rowBytes = (static_cast<std::int64_t> (sampleCount) * static_cast<std::int64_t> (sizeof (T)) + 31) / 32 * 32;
        const std::int64_t totalBytes = rowBytes * channelCount;
        if (totalBytes > 0x7fffffff)
            return;

        auto* block = static_cast<std::uint8_t*> (vsp::malloc (static_cast<int> (totalBytes), 32));
        if (block == nullptr)
            return;

        vsp::zero_8u (block, static_cast<int> (totalBytes));
        data = block;
        channels = channelCount;
        samples = sampleCount;
        stride = static_cast<int> (rowBytes);
        size = static_cast<int> (totalBytes);
        for (int c = 0; c < channels; ++c)
            channelPointers[static_cast<std::size_t> (c)] = reinterpret_cast<T*> (block + static_cast<std::ptrdiff_t> (c) * stride);
    }

    ~AudioBuffer() override
    {
        if (data != nullptr)
            vsp::free (data);
    }

    AudioBuffer (const AudioBuffer&) = delete;
    AudioBuffer& operator= (const AudioBuffer&) = delete;

    int getNumChannels() const override { return channels; }
    int getNumSamples() const override { return samples; }

    /** Bytes from one channel's row to the next. */
    int getStride() const noexcept { return stride; }
    /** Bytes of the whole block. */
    int getSize() const noexcept { return size; }

    /** Row start of a channel; null for a channel the buffer does not have. */
    T* getChannel (int channel) const noexcept
    {
        return channel >= 0 && channel < maxChannels ? channelPointers[static_cast<std::size_t> (channel)] : nullptr;
    }

protected:
    int channels = 0;
    int samples = 0;
    int stride = 0;
    int size = 0;

private:
    std::uint8_t* data = nullptr;
    std::array<T*, maxChannels> channelPointers {};
};

} // namespace velqa
