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
};

} // namespace lube
