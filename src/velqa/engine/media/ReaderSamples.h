#pragma once

#include "core/Realtime.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace velqa
{

/** Clears `count` samples from `offset` in every destination a reader was handed (null ones are
    skipped), as readers do for the parts of a read they have no audio for. */
inline void zeroSampleRange (int* const* destinations, int numDestinations, int offset, int count) noexcept ZINDO_REALTIME
{
    if (count <= 0)
        return;

    for (int c = 0; c < numDestinations; ++c)
        if (destinations[c] != nullptr)
            std::memset (destinations[c] + offset, 0, sizeof (int) * static_cast<std::size_t> (count));
}

/** A read that starts before the track's first sample gets silence for that part: clears it and
    moves the read on to sample 0 (or to its end, for a read wholly before the track). */
template <typename Position>
void zeroBeforeTrackStart (int* const* destinations, int numDestinations, int& destinationOffset, Position& start,
                           int& count) noexcept ZINDO_REALTIME
{
    if (start >= 0 || count <= 0)
        return;

    const int lead = static_cast<int> (count < -start ? count : -start);
    zeroSampleRange (destinations, numDestinations, destinationOffset, lead);
    destinationOffset += lead;
    count -= lead;
    start += lead;
}

/** Copies m samples from `from` of a cached block into the destinations; a destination channel the
    block lacks takes the block's last channel. */
inline void copyBlockSamples (const juce::AudioBuffer<float>& block, int from, int* const* destinations,
                              int numDestinations, int destinationOffset, int m) noexcept ZINDO_REALTIME
{
    for (int c = 0; c < numDestinations; ++c)
        if (destinations[c] != nullptr)
            std::memcpy (destinations[c] + destinationOffset,
                         block.getReadPointer (c < block.getNumChannels() ? c : block.getNumChannels() - 1, from),
                         sizeof (float) * static_cast<std::size_t> (m));
}

} // namespace velqa
