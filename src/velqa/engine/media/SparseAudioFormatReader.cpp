#include "velqa/engine/media/SparseAudioFormatReader.h"

#include "core/FrameGranularity.h"

#include "velqa/engine/media/ReaderSamples.h"

#include <algorithm>
#include <cstring>

namespace velqa
{

int SparseAudioFormatReader::blockSizeFor (int granularity) noexcept
{
    if (granularity <= 0 || granularity > maxFrameGranularity)
        return defaultBlockSize;
    if (granularity <= defaultBlockSize)
        return defaultBlockSize / granularity * granularity;
    return granularity;
}

SparseAudioFormatReader::SparseAudioFormatReader (juce::AudioFormatReader* decoder, bool ownsDecoder)
    : AudioFormatReaderDecorator<juce::AudioFormatReader> (decoder, ownsDecoder)
{
    const auto* framed = dynamic_cast<const core::FrameGranularity*> (decoder);
    blockSize = blockSizeFor (framed != nullptr ? framed->getFrameGranularity() : 0);
    usesFloatingPointData = true;
    bitsPerSample = 32;
}

SparseAudioFormatReader::~SparseAudioFormatReader() = default;

int SparseAudioFormatReader::findSlot (std::int64_t block) const noexcept
{
    for (int i = 0; i < maxBlocks; ++i)
        if (slots[static_cast<std::size_t> (i)].block == block)
            return i;
    return -1;
}

int SparseAudioFormatReader::takeSlotFor (std::int64_t block)
{
    // A slot never used yet, else the least recently used one.
    int chosen = 0;
    for (int i = 0; i < maxBlocks; ++i)
    {
        const auto& slot = slots[static_cast<std::size_t> (i)];
        if (slot.block < 0)
        {
            chosen = i;
            break;
        }
        if (slot.stamp < slots[static_cast<std::size_t> (chosen)].stamp)
            chosen = i;
    }

    auto& slot = slots[static_cast<std::size_t> (chosen)];
    const int channels = static_cast<int> (juce::jmax (1u, numChannels));
    if (slot.buffer == nullptr)
        slot.buffer = std::make_unique<juce::AudioBuffer<float>> (channels, blockSize);

    slot.block = block;
    slot.stamp = ++useCounter;

    // The decoder delivers its own sample type; the block holds floats.
    auto& buffer = *slot.buffer;
    buffer.clear();
    const std::int64_t blockStart = block * blockSize;
    const int n = static_cast<int> (std::min<std::int64_t> (blockSize, lengthInSamples - blockStart));
    if (n > 0)
    {
        auto* const* rows = buffer.getArrayOfWritePointers();
        inner->read (reinterpret_cast<int* const*> (rows), channels, blockStart, n, true);
        if (! inner->usesFloatingPointData)
            for (int c = 0; c < channels; ++c)
                juce::FloatVectorOperations::convertFixedToFloat (rows[c], reinterpret_cast<const int*> (rows[c]),
                                                                  1.0f / static_cast<float> (0x7fffffff), n);
    }
    ++decodeCount;
    return chosen;
}

void SparseAudioFormatReader::copyOut (int* const* destinations, int numDestinations, int destinationOffset,
                                       std::int64_t start, int count)
{
    while (count > 0 && start < lengthInSamples)
    {
        const std::int64_t block = start / blockSize;
        const std::int64_t blockStart = block * blockSize;
        const int m = static_cast<int> (std::min<std::int64_t> (count, blockStart + blockSize - start));

        int index = findSlot (block);
        if (index >= 0)
            slots[static_cast<std::size_t> (index)].stamp = ++useCounter;
        else
            index = takeSlotFor (block);

        const auto& buffer = *slots[static_cast<std::size_t> (index)].buffer;
        const int from = static_cast<int> (start - blockStart);
        copyBlockSamples (buffer, from, destinations, numDestinations, destinationOffset, m);

        destinationOffset += m;
        start += m;
        count -= m;
    }

    zeroSampleRange (destinations, numDestinations, destinationOffset, count);
}

bool SparseAudioFormatReader::readSamples (int* const* destinations, int numDestinations, int destinationOffset,
                                           juce::int64 start, int count)
{
    if (count <= 0)
        return true;
    zeroBeforeTrackStart (destinations, numDestinations, destinationOffset, start, count);

    copyOut (destinations, numDestinations, destinationOffset, start, count);
    return true;
}

bool SparseAudioFormatReader::readHeldBlocks (int* const* destinations, int numDestinations, int destinationOffset,
                                              std::int64_t start, int count) noexcept
{
    if (count <= 0)
        return true;
    zeroBeforeTrackStart (destinations, numDestinations, destinationOffset, start, count);

    // Without decoding, copyOut neither allocates nor reads the decoder.
    bool complete = true;
    while (count > 0 && start < lengthInSamples)
    {
        const std::int64_t block = start / blockSize;
        const std::int64_t blockStart = block * blockSize;
        const int m = static_cast<int> (std::min<std::int64_t> (count, blockStart + blockSize - start));
        const int index = findSlot (block);
        if (index < 0)
        {
            zeroSampleRange (destinations, numDestinations, destinationOffset, m);
            complete = false;
        }
        else
        {
            auto& slot = slots[static_cast<std::size_t> (index)];
            slot.stamp = ++useCounter;
            const auto& buffer = *slot.buffer;
            const int from = static_cast<int> (start - blockStart);
            copyBlockSamples (buffer, from, destinations, numDestinations, destinationOffset, m);
        }
        destinationOffset += m;
        start += m;
        count -= m;
    }
    zeroSampleRange (destinations, numDestinations, destinationOffset, count);
    return complete;
}

} // namespace velqa
