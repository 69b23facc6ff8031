#include "velqa/engine/player/PlayerAudioCursor.h"

#include "velqa/engine/media/MediaSource.h"

#include <cstdlib>

namespace velqa
{

std::int64_t PlayerAudioCursor::advance (int samples) noexcept
{
    if (source == nullptr)
        return 0;

    const int count = source->getNumRenderedRanges();
    if (count == 0)
        return 0;

    // Nothing has come out yet (a negative count included, which would otherwise name no
    // sample at all): the cursor stands where the history starts.
    if (samples <= 0)
        return source->getRenderedRange (0).start;

    const auto n = static_cast<std::int64_t> (samples);
    std::int64_t covered = 0;
    int index = 0;

    while (index < count && covered + std::llabs (source->getRenderedRange (index).length) < n)
        covered += std::llabs (source->getRenderedRange (index++).length);

    if (index == count)
        return source->takeRenderedEnd();

    const auto segment = source->getRenderedRange (index);
    const auto left = std::llabs (segment.length) - (n - covered);
    const bool forward = segment.length >= 0;
    const auto position = forward ? segment.end() - left : segment.end() + left;

    source->replaceRenderedFront (index, { position, forward ? left : -left });
    return position;
}

void PlayerAudioCursor::reset (std::int64_t position) noexcept
{
    if (source != nullptr)
        source->restartRenderedRanges (position);
}

std::int64_t PlayerAudioCursor::flush() noexcept
{
    return source != nullptr ? source->takeRenderedEnd() : 0;
}

bool PlayerAudioCursor::isEmpty() const noexcept
{
    return source == nullptr || source->getNumRenderedRanges() == 0;
}

} // namespace velqa
