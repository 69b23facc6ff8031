#include "velqa/ui/player/TimeLine.h"

#include "velqa/ui/player/TimeLinePlayer.h"

#include <algorithm>
#include <cmath>

namespace velqa
{

//==============================================================================
void Reversible::setReversed (bool shouldBeReversed)
{
    if (shouldBeReversed == reversed)
        return;

    reversed = shouldBeReversed;
    reversedChanged (shouldBeReversed);
}

//==============================================================================
TimeView::~TimeView() = default;

void TimeView::setWidth (int newWidth)
{
    if (newWidth == width)
        return;

    width = newWidth;

    if (keepTimeLength)
        recomputeTimeScale();
    else
        recomputeTimeLength();
}

void TimeView::setTimeScale (double msPerPixel)
{
    if (! timeDiffers (msPerPixel, timeScale))
        return;

    timeScale = msPerPixel;
    recomputeTimeLength();
    // Effective only when the length came out the same: the start must still snap to the new
    // scale.
    updateStartTime();
    timeScaleChanged (msPerPixel);
    notifyObservers (timeScaleProperty, msPerPixel);
}

void TimeView::setTimeLength (double ms)
{
    if (! timeDiffers (ms, timeLength))
        return;

    timeLength = ms;
    recomputeTimeScale();
    timeLengthChanged (ms);
    notifyObservers (timeLengthProperty, ms);
}

void TimeView::setCurrentTime (double ms)
{
    if (! timeDiffers (ms, currentTime))
        return;

    currentTime = ms;
    updateStartTime();
    currentTimeChanged (ms);
    notifyObservers (currentTimeProperty, ms);
}

void TimeView::setScrollFunction (ScrollFunction* function)
{
    if (function == scrollFunction)
        return;

    scrollFunction = function;
    updateStartTime();
}

void TimeView::updateStartTime()
{
    const double anchor = scrollFunction != nullptr ? scrollFunction->startFor (currentTime, timeLength, timeScale, isReversed())
                                                    : currentTime;
    // fmod keeps the dividend's sign, so a negative anchor moves toward 0 as a positive one does.
    double remainder = timeScale > 0.0 ? std::fmod (anchor, timeScale) : 0.0;

    // An anchor that is a multiple of the scale up to rounding (a start handed on from another
    // view) stays where it is rather than dropping a whole pixel.
    if (std::abs (remainder) > timeScale * (1.0 - 1.0e-9))
        remainder = 0.0;

    const double start = anchor - remainder;

    if (! timeDiffers (start, startTime))
        return;

    startTime = start;
    startTimeChanged (start);
    notifyObservers (startTimeProperty, start);
}

void TimeView::recomputeTimeScale()
{
    if (width == 0)
        return;

    const double scale = timeLength / width;

    if (! timeDiffers (scale, timeScale))
        return;

    timeScale = scale;
    updateStartTime();
    timeScaleChanged (scale);
    notifyObservers (timeScaleProperty, scale);
}

void TimeView::recomputeTimeLength()
{
    if (width == 0)
        return;

    const double length = width * timeScale;

    if (! timeDiffers (length, timeLength))
        return;

    // The owner hears the new length before the start that follows from it, and the scale
    // after both.
    timeLength = length;
    timeLengthChanged (length);
    notifyObservers (timeLengthProperty, length);
    updateStartTime();
}

void TimeView::reversedChanged (bool nowReversed)
{
    updateStartTime();
    directionChanged (nowReversed);
    notifyObservers (directionProperty, nowReversed ? 1.0 : 0.0);
}

void TimeView::addObserver (TimeViewObserver* observer)
{
    if (observer != nullptr && std::find (observers.begin(), observers.end(), observer) == observers.end())
        observers.push_back (observer);
}

void TimeView::removeObserver (TimeViewObserver* observer)
{
    std::erase (observers, observer);
}

void TimeView::notifyObservers (int property, double value)
{
    for (auto* observer : observers)
        observer->timeViewChanged (property, value);
}

//==============================================================================
void TimeViewDirtyFlags::set (int property) noexcept
{
    switch (property)
    {
        case TimeView::startTimeProperty: dirtyStartTime = true; break;
        case TimeView::timeLengthProperty: dirtyTimeLength = true; break;
        case TimeView::timeScaleProperty: dirtyTimeScale = true; break;
        case TimeView::currentTimeProperty: dirtyCurrentTime = true; break;
        case TimeView::directionProperty: dirtyTimeDirection = true; break;
        default: break;
    }
}

bool TimeViewDirtyFlags::isSet (int property) const noexcept
{
    switch (property)
    {
        case TimeView::startTimeProperty: return dirtyStartTime;
        case TimeView::timeLengthProperty: return dirtyTimeLength;
        case TimeView::timeScaleProperty: return dirtyTimeScale;
        case TimeView::currentTimeProperty: return dirtyCurrentTime;
        case TimeView::directionProperty: return dirtyTimeDirection;
        default: return false;
    }
}

//==============================================================================
namespace
{
using RangeChanged = core::UnaryNotification<TimeLine, TimeLineListener, core::Segment, &TimeLineListener::timeLineChanged>;
} // namespace

TimeLine::TimeLine() = default;
TimeLine::~TimeLine() = default;

void TimeLine::setHidden (bool shouldBeHidden)
{
    if (shouldBeHidden == hidden)
        return;

    hidden = shouldBeHidden;
    notifyRangeChanged ({});
}

void TimeLine::setTimeScale (double msPerPixel)
{
    if (! timeDiffers (msPerPixel, timeScale))
        return;

    timeScale = msPerPixel;
    timeScaleChanged (msPerPixel);
}

void TimeLine::setVisibleRange (core::Segment range)
{
    visibleLength = range.length;

    if (! hidden)
        visibleRangeChanged (range);
}

void TimeLine::paintIfVisible (juce::Graphics& g, juce::Rectangle<int> area, double start, double length)
{
    if (! hidden)
        paint (g, area, start, length);
}

void TimeLine::notifyRangeChanged (core::Segment range)
{
    notify (this, RangeChanged (range));
}

} // namespace velqa
