#include "velqa/engine/player/RegionEdgeFader.h"

#include <algorithm>

namespace velqa
{

RegionEdgeFader::RegionEdgeFader (std::int64_t length) noexcept : fadeLength (std::max<std::int64_t> (1, length))
{
}

float RegionEdgeFader::gainAt (std::int64_t x, std::int64_t range, bool withFadeIn) const noexcept
{
    // The level the two windows allow at once: L for a long range, R - L where they overlap,
    // falling to silence as the range shrinks to the fade length.
    std::int64_t level = std::min ({ fadeLength, range - fadeLength, range - x });

    if (withFadeIn)
        level = std::min (level, x);

    return static_cast<float> (std::max<std::int64_t> (0, level)) / static_cast<float> (fadeLength);
}

void RegionEdgeFader::smoothBlock (std::int64_t blockPosition, int length, float* const* channels) noexcept
{
    const bool withFadeIn = ! fadeInSkipped;
    fadeInSkipped = false;

    const auto range = rangeEnd - rangeStart;

    if (range <= 0 || length <= 0 || channels == nullptr)
        return;

    // Play distance of the block's first sample from the range's first position.
    const auto first = reversed ? rangeEnd - blockPosition : blockPosition - rangeStart;

    if (first < 0 || first >= range)
        return;

    const auto last = std::min<std::int64_t> (first + length, range);   // excluded
    const auto fadeInEnd = std::min (fadeLength, range);
    const auto fadeOutStart = std::max<std::int64_t> (0, range - fadeLength);

    // Only the samples inside a window change; the rest of the range plays at full level.
    auto apply = [&] (std::int64_t from, std::int64_t to) {
        for (auto x = from; x < to; ++x)
        {
            const float gain = gainAt (x, range, withFadeIn);
            const auto i = static_cast<int> (x - first);

            for (auto* const* channel = channels; *channel != nullptr; ++channel)
                (*channel)[i] *= gain;
        }
    };

    if (range < 2 * fadeLength)
    {
        apply (first, last);
        return;
    }

    if (first < fadeInEnd && withFadeIn)
        apply (first, std::min (last, fadeInEnd));

    if (last > fadeOutStart)
        apply (std::max (first, fadeOutStart), last);
}

} // namespace velqa
