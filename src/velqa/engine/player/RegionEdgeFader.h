#pragma once

#include "core/Realtime.h"

#include <cstdint>

namespace velqa
{

/** Fades audio in where a bounded range (a file, a loop) begins and out where it ends, in the
    direction of play, so that neither edge clicks.

    A sample at play distance x from the range's first position (its start, or its end when
    reversed) of a range of R samples gets the gain min(x, R - x, L) / L: the first sample is
    silent, the last one gets 1 / L. When the two fade windows overlap (R < 2 L) the level holds
    at (R - L) / L between them, so a range no longer than L stays silent. Gains never leave 0
    to 1 and a range's fade is the same however its blocks are cut.

    The owner sets the range and direction before every block; one thread at a time. */
class RegionEdgeFader
{
public:
    explicit RegionEdgeFader (std::int64_t fadeLength) noexcept;

    void setRangeStart (std::int64_t position) noexcept { rangeStart = position; }
    void setRangeEnd (std::int64_t position) noexcept { rangeEnd = position; }
    void setReversed (bool shouldReverse) noexcept { reversed = shouldReverse; }

    /** Leaves the next block's fade-in out: playback that runs into a loop is not faded. */
    void skipFadeIn() noexcept { fadeInSkipped = true; }

    /** Applies the fades in place to a block of `length` samples whose first sample lies at
        `blockPosition` and whose next samples follow in the direction of play. The channel list
        ends with a null pointer. Samples outside the range are left as they are. Every call
        clears the skip-fade-in flag. */
    void smoothBlock (std::int64_t blockPosition, int length, float* const* channels) noexcept ZINDO_REALTIME;

    std::int64_t getFadeLength() const noexcept { return fadeLength; }
    bool isFadeInSkipped() const noexcept { return fadeInSkipped; }

private:
    float gainAt (std::int64_t distance, std::int64_t rangeLength, bool withFadeIn) const noexcept ZINDO_REALTIME;

    std::int64_t fadeLength;
    std::int64_t rangeStart = 0;
    std::int64_t rangeEnd = 0;
    bool reversed = false;
    bool fadeInSkipped = false;
};

} // namespace velqa
