#include "velqa/engine/player/Loop.h"

namespace velqa
{

void Loop::set (double startMs, double lengthMs) noexcept
{
    inSet = outSet = true;
    active = anchoredAtOut = false;
    start = startMs;
    length = lengthMs < minimumLength ? minimumLength : lengthMs;
}

void Loop::setIn (double x) noexcept
{
    const double end = start + length;
    const bool inside = isDefined() && start <= x && x <= end;

    double candidateStart = 0.0;
    double candidateLength = 0.0;
    if (anchoredAtOut)
    {
        candidateStart = start;
        candidateLength = x < start ? 0.0 : x - start;
    }
    else if (x > end)
    {
        candidateStart = end;
        candidateLength = 0.0;
    }
    else
    {
        candidateStart = x;
        candidateLength = end - x;
    }

    if (candidateLength >= minimumLength)
    {
        start = candidateStart;
        length = candidateLength;
    }
    else if (! inside)
    {
        // Past the other end the old loop means nothing any more: begin a new one here.
        start = x;
        length = 0.0;
        outSet = false;
    }
    else
    {
        length = minimumLength;
        if (! anchoredAtOut)
            start = end - minimumLength;
    }
    inSet = true;
}

void Loop::setOut (double x) noexcept
{
    const double inPoint = start + length;
    if (anchoredAtOut)
    {
        if (x > inPoint)
        {
            start = inPoint;
            length = 0.0;
        }
        else
        {
            start = x;
            length = inPoint - x;
        }
    }
    else
    {
        length = x < start ? 0.0 : x - start;
    }

    outSet = true;
    if (length < minimumLength)
    {
        // The in point keeps its place; only the out point gives way.
        if (anchoredAtOut)
            start = inPoint - minimumLength;
        length = minimumLength;
    }
}

void Loop::setLength (double lengthMs) noexcept
{
    if (lengthMs < minimumLength)
        return;
    if (anchoredAtOut)
        start = start + length - lengthMs;
    length = lengthMs;
}

bool Loop::contains (double x, double tolerance) const noexcept
{
    return isDefined() && start - tolerance <= x && x <= start + length + tolerance;
}

bool Loop::operator!= (const Loop& other) const noexcept
{
    return ! (start == other.start && length == other.length && inSet == other.inSet && outSet == other.outSet
              && active == other.active && anchoredAtOut == other.anchoredAtOut);
}

} // namespace velqa
