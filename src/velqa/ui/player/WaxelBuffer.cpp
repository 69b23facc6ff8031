#include "velqa/ui/player/WaxelBuffer.h"

#include <algorithm>

namespace velqa
{

bool SampleRange::intersect (const SampleRange& other) noexcept
{
    const auto s = std::max (start, other.start);
    const auto e = std::min (getEnd(), other.getEnd());

    if (e < s)
        return false;

    start = s;
    length = e - s;
    return true;
}

//==============================================================================
WaxelBuffer::WaxelBuffer (int reserveWaxels)
{
    store.reserve (static_cast<std::size_t> (std::max (0, reserveWaxels)));
}

void WaxelBuffer::clear (int samplesPerWaxel)
{
    run.samplesPerWaxel = std::max (1, samplesPerWaxel);
    store.clear();
    first = count = 0;
    run.start = 0;
    run.length = 0;
}

void WaxelBuffer::empty (std::size_t from, std::size_t to)
{
    std::fill (store.begin() + static_cast<std::ptrdiff_t> (first + from), store.begin() + static_cast<std::ptrdiff_t> (first + to),
               Waxel {});
}

void WaxelBuffer::setStartSample (std::int64_t start)
{
    if (start == run.start)
        return;

    const auto w = run.samplesPerWaxel;
    const auto oldIndex = run.start / w;
    const auto newIndex = start / w;
    run.start = start;

    if (count == 0)
        return;

    const auto n = static_cast<std::int64_t> (count);
    const auto delta = newIndex - oldIndex;

    if (delta <= -n || delta >= n)
    {
        empty (0, count);
        return;
    }

    const auto shift = static_cast<std::size_t> (delta < 0 ? -delta : delta);
    const auto kept = count - shift;

    if (delta > 0)
    {
        first += shift;

        // The room after the window is used up: the kept waxels go to the front, and the store
        // leaves a window's worth of room after them again.
        if (first + count > store.size())
        {
            std::move (store.begin() + static_cast<std::ptrdiff_t> (first), store.begin() + static_cast<std::ptrdiff_t> (first + kept),
                       store.begin());
            first = 0;
            store.resize (std::max (store.size(), 2 * count));
        }

        empty (kept, count);
    }
    else if (delta < 0)
    {
        if (first >= shift)
        {
            first -= shift;
        }
        else
        {
            // Backwards past the store's front: the kept waxels move up to make the room.
            std::move_backward (store.begin() + static_cast<std::ptrdiff_t> (first),
                                store.begin() + static_cast<std::ptrdiff_t> (first + kept),
                                store.begin() + static_cast<std::ptrdiff_t> (shift + kept));
            first = 0;
        }

        empty (0, shift);
    }
}

void WaxelBuffer::alignStartSample (std::int64_t& start)
{
    start -= start % run.samplesPerWaxel;
    setStartSample (start);
}

void WaxelBuffer::setNumSamples (int n)
{
    if (n == run.length)
        return;

    run.length = n;
    const auto waxels = static_cast<std::size_t> (std::max (0, n / run.samplesPerWaxel));

    if (waxels > count)
    {
        if (first + waxels > store.size())
            store.resize (first + waxels);

        const auto before = count;
        count = waxels;
        empty (before, count);
    }
    else
    {
        count = waxels;
    }
}

void WaxelBuffer::alignNumSamples (int& n)
{
    const int remainder = n % run.samplesPerWaxel;

    if (remainder > 0)
        n += run.samplesPerWaxel - remainder;

    setNumSamples (n);
}

bool WaxelBuffer::isConsistent() const noexcept
{
    const auto w = run.samplesPerWaxel;

    if (w <= 0 || run.start % w != 0 || run.length % w != 0)
        return false;

    for (std::size_t i = first; i < first + count; ++i)
        if (store[i].sampleCount > w)
            return false;

    return true;
}

void WaxelBuffer::addSamples (juce::AudioBuffer<float>& buffer, int bufferIndex, int count, std::int64_t startSample)
{
    SampleRange span { startSample, count };

    if (! span.intersect (getSampleRange()) || span.length == 0)
        return;

    const auto w = static_cast<std::int64_t> (run.samplesPerWaxel);
    int index = bufferIndex + static_cast<int> (span.start - startSample);
    const auto length = span.length;

    const auto offset = span.start % w;
    const auto head = std::min (offset != 0 ? w - offset : std::int64_t { 0 }, length);
    const auto rest = length - head;
    const auto tail = std::min (rest, span.getEnd() % w);
    const auto bodyWaxels = (rest - tail) / w;

    auto waxel = static_cast<std::size_t> ((span.start - run.start) / w);

    if (head > 0)
    {
        store[first + waxel++].accumulate (buffer, index, static_cast<int> (head));
        index += static_cast<int> (head);
    }

    for (std::int64_t i = 0; i < bodyWaxels; ++i)
    {
        store[first + waxel++].accumulate (buffer, index, static_cast<int> (w));
        index += static_cast<int> (w);
    }

    if (tail > 0)
        store[first + waxel].accumulate (buffer, index, static_cast<int> (tail));
}

} // namespace velqa
