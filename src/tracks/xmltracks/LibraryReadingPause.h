#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace tracks
{

/** Pauses the reading thread now and then so that the message thread keeps painting: 1 ms
    after at least 10 ms of reading. Set to 0 (tests, benchmarks), it never pauses. */
class LibraryReadingPause
{
public:
    static void setMilliseconds (int milliseconds) noexcept;
    static int getMilliseconds() noexcept;

    /** Called after each item read. */
    void afterItem();

private:
    std::uint32_t lastPause = juce::Time::getMillisecondCounter();
};

} // namespace tracks
