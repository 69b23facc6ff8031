#include "velqa/ui/player/WaxelReader.h"

#include "velqa/engine/media/MediaSource.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace velqa
{

//==============================================================================
void FragmentSet::reset (std::int64_t newLo, std::int64_t newHi)
{
    lo = newLo;
    hi = std::max (newLo, newHi);
    bounds.clear();

    if (lo < hi)
    {
        bounds.push_back (lo);
        bounds.push_back (hi);
    }
}

bool FragmentSet::containsWhole (std::int64_t a, std::int64_t b) const
{
    if (bounds.empty() || a < bounds.front() || a > bounds.back())
        return false;

    auto i = std::lower_bound (bounds.begin(), bounds.end(), a);

    if (i == bounds.end())
        return false;

    if (*i != a && i != bounds.begin())
        --i;

    const auto j = std::lower_bound (i, bounds.end(), b);

    if (j == bounds.end())
        return false;

    return (i - bounds.begin()) % 2 == 0 && j == i + 1;
}

FragmentSet::Interval FragmentSet::findBackward (std::int64_t p) const
{
    jassert (! bounds.empty());
    const auto i = std::lower_bound (bounds.begin(), bounds.end(), p);

    if (i == bounds.begin())
        return { bounds[0], bounds[1] };

    const auto below = static_cast<std::size_t> ((i - bounds.begin()) - 1);

    if (below % 2 == 0)
        return { bounds[below], bounds[below + 1] };

    return { bounds[below - 1], bounds[below] };
}

FragmentSet::Interval FragmentSet::findForward (std::int64_t p) const
{
    jassert (! bounds.empty());
    const auto i = std::upper_bound (bounds.begin(), bounds.end(), p);

    if (i == bounds.end())
        return { bounds[0], bounds[1] };

    const auto at = static_cast<std::size_t> (i - bounds.begin());

    if (at % 2 == 0)
        return { bounds[at], bounds[at + 1] };

    return { bounds[at - 1], bounds[at] };
}

void FragmentSet::markRead (std::int64_t a, std::int64_t b)
{
    // The interval [s, e) holding [a, b): its start is the last boundary not above a at an even
    // position.
    auto i = std::upper_bound (bounds.begin(), bounds.end(), a);

    if (i == bounds.begin())
        return;

    --i;

    if ((i - bounds.begin()) % 2 != 0 || i + 1 == bounds.end() || b > *(i + 1))
        return;

    const auto s = i;
    const auto e = i + 1;

    if (a == *s && b == *e)
        bounds.erase (s, e + 1);
    else if (a == *s)
        *s = b;
    else if (b == *e)
        *e = a;
    else
        bounds.insert (e, { a, b });
}

void FragmentSet::setWindow (std::int64_t newLo, std::int64_t newHi)
{
    if (newLo == lo && newHi == hi)
        return;

    if (newHi <= lo || hi <= newLo)
    {
        reset (newLo, newHi);
    }
    else if (newLo <= lo && newHi >= hi)
    {
        extendFront (newLo);
        extendBack (newHi);
    }
    else if (newLo >= lo && newHi <= hi)
    {
        shrinkFront (newLo);
        shrinkBack (newHi);
    }
    else if (newLo < lo)
    {
        extendFront (newLo);
        shrinkBack (newHi);
    }
    else
    {
        extendBack (newHi);
        shrinkFront (newLo);
    }
}

void FragmentSet::extendFront (std::int64_t newLo)
{
    if (! bounds.empty() && bounds.front() == lo)
    {
        bounds.front() = newLo;
    }
    else if (newLo != lo)
    {
        bounds.push_front (lo);
        bounds.push_front (newLo);
    }

    lo = newLo;
}

void FragmentSet::extendBack (std::int64_t newHi)
{
    if (! bounds.empty() && bounds.back() == hi)
    {
        bounds.back() = newHi;
    }
    else if (newHi != hi)
    {
        bounds.push_back (hi);
        bounds.push_back (newHi);
    }

    hi = newHi;
}

void FragmentSet::shrinkFront (std::int64_t newLo)
{
    const auto i = std::lower_bound (bounds.begin(), bounds.end(), newLo);
    const bool isEnd = i != bounds.end() && (i - bounds.begin()) % 2 != 0;

    if (isEnd && *i == newLo)
    {
        bounds.erase (bounds.begin(), i + 1);
    }
    else if (isEnd)
    {
        const auto start = i - 1;
        *start = newLo;
        bounds.erase (bounds.begin(), start);
    }
    else
    {
        bounds.erase (bounds.begin(), i);
    }

    lo = newLo;
}

void FragmentSet::shrinkBack (std::int64_t newHi)
{
    const auto i = std::lower_bound (bounds.begin(), bounds.end(), newHi);
    const bool isEnd = i != bounds.end() && (i - bounds.begin()) % 2 != 0;

    if (isEnd)
    {
        if (*i > newHi)
            *i = newHi;

        bounds.erase (i + 1, bounds.end());
    }
    else
    {
        bounds.erase (i, bounds.end());
    }

    hi = newHi;
}

//==============================================================================
namespace
{
using WaxelsChanged = core::UnaryNotification<WaxelReader, WaxelReaderListener, core::Segment, &WaxelReaderListener::waxelsChanged>;
} // namespace

WaxelReader::WaxelReader() : scratch (2, AsyncReadBufferPool::bufferLength)
{
    waxels.clear (1);
}

WaxelReader::~WaxelReader()
{
    if (media != nullptr)
        media->cancelAsyncReads (this);
}

void WaxelReader::notifyChanged (core::Segment rangeMs)
{
    notify (this, WaxelsChanged (rangeMs));
}

std::int64_t WaxelReader::getTrackLength() const noexcept
{
    return media != nullptr ? media->getLengthInSamples() : 0;
}

int WaxelReader::durationToSamples (double ms) const noexcept
{
    const double samples = std::ceil (media->msToSamplesClamped (ms));
    return static_cast<int> (std::min (samples, (double) (INT_MAX - 65536)));
}

std::int64_t WaxelReader::getWindowEnd() const noexcept
{
    return std::min (windowStart + windowLength, getTrackLength());
}

void WaxelReader::updateUnreadWindow()
{
    unread.setWindow (windowStart, std::max (windowStart, getWindowEnd()));
}

void WaxelReader::resetUnreadWindow()
{
    unread.reset (windowStart, std::max (windowStart, getWindowEnd()));
}

int WaxelReader::computeSamplesPerWaxel (double msPerPixel) const noexcept
{
    const double samples = media != nullptr ? media->msToSamples (msPerPixel) : 0.0;
    double n = std::floor (samples);

    if (! (n >= 2.0))
        return 1;

    const double power = std::round (std::pow (10.0, std::floor (std::log10 (n))));

    if (power != n)
        n = power;

    return static_cast<int> (std::clamp (n, 1.0, 65535.0));
}

void WaxelReader::setSource (MediaSource* source, double durationMs)
{
    if (source == media)
        return;

    if (media != nullptr)
        media->cancelAsyncReads (this);

    media = source;
    pending = false;

    if (media == nullptr)
    {
        unread.resetToWindow();
        bufferedDuration = 0.0;
        windowStart = 0;
        windowLength = 0;
        // The old track's waxels must not be drawn over whatever comes next.
        waxels.clear (1);
        return;
    }

    startTime = 0.0;
    windowStart = 0;
    bufferedDuration = durationMs;
    windowLength = durationToSamples (durationMs);
    waxels.clear (computeSamplesPerWaxel (timeScale));
    waxels.alignNumSamples (windowLength);
    unread.reset (0, std::min<std::int64_t> (windowLength, getTrackLength()));
    notifyChanged ({});
    requestNextFragment();
}

void WaxelReader::setStart (double visibleStartMs)
{
    const double start = visibleStartMs - bufferedDuration / 3.0;

    if (! timeDiffers (start, startTime))
        return;

    startTime = start;

    if (media == nullptr)
        return;

    auto position = media->msToSampleIndex (start);

    if (position == windowStart)
        return;

    waxels.alignStartSample (position);
    windowStart = position;
    updateUnreadWindow();
    requestNextFragment();
}

void WaxelReader::setTimeLength (double visibleLengthMs)
{
    const double duration = 3.0 * visibleLengthMs;

    if (! timeDiffers (duration, bufferedDuration))
        return;

    bufferedDuration = duration;

    if (media == nullptr)
        return;

    int length = durationToSamples (duration);

    if (length == windowLength)
        return;

    waxels.alignNumSamples (length);
    windowLength = length;
    updateUnreadWindow();
    requestNextFragment();
}

void WaxelReader::setTimeScale (double msPerPixel)
{
    if (! timeDiffers (msPerPixel, timeScale))
        return;

    timeScale = msPerPixel;

    if (media == nullptr)
        return;

    const int size = computeSamplesPerWaxel (msPerPixel);

    if (size == waxels.getSamplesPerWaxel())
        return;

    waxels.clear (size);
    waxels.alignStartSample (windowStart);
    waxels.alignNumSamples (windowLength);
    resetUnreadWindow();
    requestNextFragment();
}

double WaxelReader::getLengthMs() const noexcept
{
    return media != nullptr ? media->getLengthMs() : 0.0;
}

void WaxelReader::requestRead (std::int64_t start, int length)
{
    media->requestAsyncRead (this, start, length);
}

void WaxelReader::requestNextFragment()
{
    if (pending)
        return;

    if (unread.isEmpty() || media == nullptr)
    {
        pending = false;
        notifyChanged ({});
        return;
    }

    const std::int64_t centre = windowStart + windowLength / 2;
    pending = true;

    std::int64_t start = 0;
    std::int64_t length = 0;

    if (isReversed())
    {
        if (unread.containsWhole (centre - maxFragment, centre))
        {
            start = centre - maxFragment;
            length = maxFragment;
        }
        else
        {
            const auto [s, e] = unread.findBackward (centre);
            length = std::min<std::int64_t> (e - s, maxFragment);
            start = e - length;
        }
    }
    else
    {
        if (unread.containsWhole (centre, centre + maxFragment))
        {
            start = centre;
            length = maxFragment;
        }
        else
        {
            const auto [s, e] = unread.findForward (centre);
            start = s;
            length = std::min<std::int64_t> (e - s, maxFragment);
        }
    }

    requestRead (start, static_cast<int> (length));
}

void WaxelReader::blockRead (const juce::AudioBuffer<float>& buffer, int startInBuffer, int offsetInRequest, int numSamples,
                             std::int64_t requestStart, int)
{
    const std::int64_t partStart = requestStart + offsetInRequest;
    const std::int64_t partEnd = partStart + numSamples;
    const std::int64_t s = std::clamp (partStart, unread.getLo(), unread.getHi());
    const std::int64_t e = std::clamp (partEnd, unread.getLo(), unread.getHi());

    // Outside the window now, or over samples read already (or straddling read and unread
    // ones): what is still unread is asked for again later.
    if (s == e || ! unread.containsWhole (s, e))
        return;

    const int index = startInBuffer + static_cast<int> (s - partStart);
    const int length = static_cast<int> (e - s);

    // The buffer goes back to the source's pool unchanged; the mix-down needs a copy of its own.
    const int channels = std::min (buffer.getNumChannels(), scratch.getNumChannels());
    scratch.setSize (std::max (1, channels), std::max (length, scratch.getNumSamples()), true, false, true);

    for (int ch = 0; ch < channels; ++ch)
        scratch.copyFrom (ch, 0, buffer, ch, index, length);

    waxels.addSamples (scratch, 0, length, s);
    unread.markRead (s, e);

    const int rate = static_cast<int> (media != nullptr ? media->getSampleRate() : 0.0);

    if (rate == 0)
        notifyChanged ({});
    else
        notifyChanged ({ (double) s / rate * 1000.0, (double) length / rate * 1000.0 });
}

void WaxelReader::readFinished (std::int64_t, int)
{
    notifyChanged ({});
    pending = false;
    requestNextFragment();
}

} // namespace velqa
