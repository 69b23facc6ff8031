#pragma once

#include "core/Realtime.h"

#include <cstdint>

namespace velqa
{

/** A reader whose samples sit in memory and may be read by several threads at once without a
    lock (a whole-track copy, silence). The asynchronous reader above it lets the audio thread
    read it directly, and retries a request that found its part missing only while the copy is
    still loading. */
class MemoryReadable
{
public:
    virtual ~MemoryReadable() = default;

    /** As juce::AudioFormatReader::readSamples, with float destinations; what is not in memory
        yet reads as zeros and makes the result false. Allocates nothing, takes no lock: any
        thread, the audio thread included. */
    virtual bool readFromMemory (int* const* destinations, int numDestinations, int destinationOffset,
                                 std::int64_t start, int count) noexcept ZINDO_REALTIME = 0;

    /** Whether parts that read false now will read later (the copy is still being filled). */
    virtual bool isStillLoading() const noexcept = 0;
};

} // namespace velqa
