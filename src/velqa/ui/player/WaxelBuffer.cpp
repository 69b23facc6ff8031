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
    run.waxels.reserve (static_cast<std::size_t> (std::max (0, reserveWaxels)));
}

void WaxelBuffer::clear (int samplesPerWaxel)
{
    run.samplesPerWaxel = std::max (1, samplesPerWaxel);
    run.waxels.clear();
    run.start = 0;
    run.length = 0;
}

void WaxelBuffer::setStartSample (std::int64_t start)
{
    if (start == run.start)
        return;

    const auto w = run.samplesPerWaxel;
    const auto oldIndex = run.start / w;
    const auto newIndex = start / w;
    run.start = start;

    auto& waxels = run.waxels;

    if (waxels.empty())
        return;

    const auto n = static_cast<std::int64_t> (waxels.size());
    const auto delta = newIndex - oldIndex;

    if (delta < 0)
    {
        if (-delta < n)
        {
            waxels.resize (static_cast<std::size_t> (n + delta));
            waxels.insert (waxels.begin(), static_cast<std::size_t> (-delta), Waxel {});
        }
        else
        {
            waxels.assign (static_cast<std::size_t> (n), Waxel {});
        }
    }
    else if (delta > 0)
    {
        if (delta < n)
            waxels.erase (waxels.begin(), waxels.begin() + static_cast<std::ptrdiff_t> (delta));
        else
            waxels.clear();

        waxels.resize (static_cast<std::size_t> (n), Waxel {});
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
    run.waxels.resize (static_cast<std::size_t> (std::max (0, n / run.samplesPerWaxel)), Waxel {});
}

void WaxelBuffer::alignNumSamples (int& n)
{
    const int remainder = n % run.samplesPerWaxel;

    if (remainder > 0)
        n += run.samplesPerWaxel - remainder;

    setNumSamples (n);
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
        run.waxels[waxel++].accumulate (buffer, index, static_cast<int> (head));
        index += static_cast<int> (head);
    }

    for (std::int64_t i = 0; i < bodyWaxels; ++i)
    {
        run.waxels[waxel++].accumulate (buffer, index, static_cast<int> (w));
        index += static_cast<int> (w);
    }

    if (tail > 0)
        run.waxels[waxel].accumulate (buffer, index, static_cast<int> (tail));
}

} // namespace velqa
