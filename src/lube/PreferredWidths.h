#pragma once

#include <cstdint>

namespace lube
{

/** How wide a presented value would like to be, in pixels. For a text: its width at the style's
    small scale, at its large scale and at its normal font size. A negative minimum or maximum
    means no limit. */
struct PreferredWidths
{
    std::int32_t minimum = -1;
    std::int32_t maximum = -1;
    std::int32_t preferred = 0;

    bool operator== (const PreferredWidths&) const = default;

    /** No limits, preferred 0. */
    void reset() noexcept { *this = {}; }

    void set (std::int32_t newMinimum, std::int32_t newPreferred, std::int32_t newMaximum) noexcept
    {
        minimum = newMinimum;
        preferred = newPreferred;
        maximum = newMaximum;
    }

    /** Moves a limit that the new preferred width would cross along with it. */
    void setPreferred (std::int32_t value) noexcept
    {
        if (minimum >= 0 && value < minimum)
            minimum = value;

        preferred = value;

        if (maximum >= 0 && maximum < value)
            maximum = value;
    }
};

/** The name the value viewers use for the same measure. */
using SizeRequirement = PreferredWidths;

} // namespace lube
