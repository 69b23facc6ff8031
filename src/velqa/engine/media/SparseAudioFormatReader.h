#pragma once

#include "velqa/engine/media/AudioFormatReaderDecorator.h"
#include "core/Realtime.h"

#include <array>
#include <cstdint>
#include <memory>

namespace velqa
{

/** A bounded cache of decoded blocks over a streamed decoder: the 64 most recently used blocks
    of the track stay decoded, so that loops, backward play and waveform requests do not decode
    the same region again. Blocks are cut on the decoder's frames (core::FrameGranularity).
    Delivers floats; a stereo track with 32768-sample blocks holds at most 16 MiB.

    Not thread-safe by itself: it is read through the asynchronous reader above it, whose read
    lock serialises every call. */
class SparseAudioFormatReader : public AudioFormatReaderDecorator<juce::AudioFormatReader>
{
public:
    static constexpr int maxBlocks = 64;
    static constexpr int defaultBlockSize = 32768;
    /** A decoder claiming frames longer than this gets the default size (a damaged header must
        not make the cache allocate gigabytes). */
    static constexpr int maxFrameGranularity = 1 << 20;

    SparseAudioFormatReader (juce::AudioFormatReader* decoder, bool ownsDecoder);
    ~SparseAudioFormatReader() override;

    /** Block size for a decoder frame of g samples (0: none). */
    static int blockSizeFor (int granularity) noexcept;

    /** Serves the range from held blocks, decoding the missing ones (one decoder read of a whole
        block each). Outside the track reads zeros. Always true. Reader threads only. */
    bool readSamples (int* const* destinations, int numDestinations, int destinationOffset,
                      juce::int64 start, int count) override;

    /** The same from the blocks already held, decoding nothing: a missing block reads zeros and
        makes the result false. Allocates nothing and takes no lock. */
    bool readHeldBlocks (int* const* destinations, int numDestinations, int destinationOffset,
                         std::int64_t start, int count) noexcept ZINDO_REALTIME;

    int getBlockSize() const noexcept { return blockSize; }
    /** How many blocks were decoded so far (a measure of the cache's use). */
    std::int64_t getDecodeCount() const noexcept { return decodeCount; }

private:
    struct Slot
    {
        std::int64_t block = -1;
        std::int64_t stamp = 0;
        std::unique_ptr<juce::AudioBuffer<float>> buffer;
    };

    int findSlot (std::int64_t block) const noexcept ZINDO_REALTIME;
    int takeSlotFor (std::int64_t block);
    void copyOut (int* const* destinations, int numDestinations, int destinationOffset, std::int64_t start, int count);

    int blockSize;
    std::array<Slot, maxBlocks> slots;
    std::int64_t useCounter = 0;
    std::int64_t decodeCount = 0;
};

} // namespace velqa
