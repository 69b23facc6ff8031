#include "velqa/ui/player/TimeLinePlayer.h"

#include "vice/BlittedComponentImage.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace velqa
{

int roundHalfEven (double value) noexcept
{
    // Adding 1.5 x 2^52 pushes the fraction out of the mantissa with the FPU's round-to-even;
    // the low 32 bits are then the rounded value in two's complement.
    const auto bits = std::bit_cast<std::uint64_t> (value + 6755399441055744.0);
    return static_cast<std::int32_t> (static_cast<std::uint32_t> (bits));
}

//==============================================================================
double ScrollFunction::startFor (double current, double, double, bool) const
{
    return current;
}

double ScrollFunction::playHeadFraction (double, double, double, bool) const
{
    return 0.0;
}

double SlidingScrollFunction::startFor (double current, double length, double, bool reversed) const
{
    return current - length * (reversed ? reversedPosition : forwardPosition);
}

double SlidingScrollFunction::playHeadFraction (double, double, double, bool reversed) const
{
    return reversed ? reversedPosition : forwardPosition;
}

double PagedScrollFunction::startFor (double current, double length, double, bool reversed) const
{
    const double page = length * pageFraction;
    const double pageStart = page > 0.0 ? current - std::fmod (current, page) : current;
    return pageStart - length * (reversed ? (1.0 - margin - pageFraction) : margin);
}

double PagedScrollFunction::playHeadFraction (double current, double length, double scale, bool reversed) const
{
    return length != 0.0 ? (current - startFor (current, length, scale, reversed)) / length : 0.0;
}

double MultiScrollFunction::startFor (double current, double length, double scale, bool reversed) const
{
    switch (mode)
    {
        case pagedMode: return paged.startFor (current, length, scale, reversed);
        case slidingMode: return sliding.startFor (current, length, scale, reversed);
        default: return 0.0;
    }
}

double MultiScrollFunction::playHeadFraction (double current, double length, double scale, bool reversed) const
{
    switch (mode)
    {
        case staticMode: return length != 0.0 ? current / length : 0.0;
        case pagedMode: return paged.playHeadFraction (current, length, scale, reversed);
        case slidingMode: return sliding.playHeadFraction (current, length, scale, reversed);
        default: return 0.0;
    }
}

//==============================================================================
TimeLineZoom::TimeLineZoom() : TimeLineZoom (10.0, 0.1, 100.0, 1.25) {}

TimeLineZoom::TimeLineZoom (double initial, double minimumScale, double maximumScale, double stepFactor)
    : value (initial),
      defaultValue (initial),
      factor (stepFactor),
      minimum (minimumScale),
      range (maximumScale - minimumScale),
      low (initial / std::pow (stepFactor, 14.0)),
      high (initial * std::pow (stepFactor, 14.0))
{
}

void TimeLineZoom::zoomIn (double steps)
{
    value /= std::pow (factor, steps);

    if (value < minimum)
        value = minimum;
}

void TimeLineZoom::zoomOut (double steps)
{
    value *= std::pow (factor, steps);

    if (value > getMaximum())
        value = getMaximum();
}

void TimeLineZoom::setValue (double scale)
{
    value = scale < minimum ? minimum : (scale > getMaximum() ? getMaximum() : scale);
}

void TimeLineZoom::setFromPosition (double position)
{
    const double u = position >= 0.0 ? defaultValue / std::pow (factor, 14.0 * position)
                                     : defaultValue * std::pow (factor, -14.0 * position);
    const float t = (float) (u - low) / (float) (high - low);
    value = minimum + t * ((range + minimum) - minimum);
}

//==============================================================================
PlayHead::PlayHead()
{
    vice::BlittedComponentImage::setBuffered (*this, true);
    setInterceptsMouseClicks (false, false);
}

void PlayHead::paint (juce::Graphics& g)
{
    const int h = getHeight();
    g.setColour (juce::Colours::black.withAlpha (0.2f));
    g.fillRect (0, 0, 1, h);
    g.fillRect (4, 0, 1, h);
    g.setColour (juce::Colours::black);
    g.fillRect (1, 0, 1, h);
    g.fillRect (3, 0, 1, h);
    g.setColour (colour);
    g.fillRect (2, 0, 1, h);
}

//==============================================================================
TimeLinePlayer::TimeLinePlayer (bool withPlayHead, TimeLineZoom zoomModel)
    : Refreshable ("TimeLinePlayer", true), zoom (zoomModel)
{
    setScrollFunction (&scroll);
    setInterceptsMouseClicks (false, false);
    addAndMakeVisible (view);

    if (withPlayHead)
        setPlayHead (std::make_unique<PlayHead>());

    TimeView::setTimeScale (zoom.getValue());
}

TimeLinePlayer::~TimeLinePlayer()
{
    setScrollFunction (nullptr);
    view.setTimeLine (nullptr);
}

void TimeLinePlayer::setTimeLine (TimeLine* newTimeLine)
{
    timeLine = newTimeLine;
    view.setTimeLine (newTimeLine);
}

void TimeLinePlayer::setPlayHead (std::unique_ptr<juce::Component> newPlayHead)
{
    if (playHead != nullptr)
        removeChildComponent (playHead.get());

    playHead = std::move (newPlayHead);

    if (playHead != nullptr)
    {
        addAndMakeVisible (*playHead);
        playHead->setSize (PlayHead::width, getHeight());
        positionPlayHead();
    }
}

void TimeLinePlayer::setScrollMode (int mode)
{
    if (mode == scroll.mode)
        return;

    scroll.mode = mode;
    dirtyCurrentTime = true;
    updateStartTime();
    // The play head moves even when the start stays (a paused deck).
    requestRefresh();
}

void TimeLinePlayer::setScrollMode (int mode, double first, double second)
{
    bool changed = mode != scroll.mode;
    scroll.mode = mode;

    const auto take = [&changed] (double& field, double value) {
        if (timeDiffers (field, value))
        {
            field = value;
            changed = true;
        }
    };

    if (mode == MultiScrollFunction::pagedMode)
    {
        take (scroll.paged.margin, first);
        take (scroll.paged.pageFraction, second);
    }
    else if (mode == MultiScrollFunction::slidingMode)
    {
        take (scroll.sliding.forwardPosition, first);
        take (scroll.sliding.reversedPosition, second);
    }

    if (changed)
    {
        dirtyCurrentTime = true;
        updateStartTime();
        requestRefresh();
    }
}

void TimeLinePlayer::applyZoom()
{
    TimeView::setTimeScale (zoom.getValue());
}

void TimeLinePlayer::zoomIn (double steps)
{
    zoom.zoomIn (steps);
    applyZoom();
}

void TimeLinePlayer::zoomOut (double steps)
{
    zoom.zoomOut (steps);
    applyZoom();
}

void TimeLinePlayer::resetZoom()
{
    zoom.reset();
    applyZoom();
}

void TimeLinePlayer::setZoomFromPosition (double position)
{
    zoom.setFromPosition (position);
    applyZoom();
}

void TimeLinePlayer::setZoom (double msPerPixel)
{
    zoom.setValue (msPerPixel);
    applyZoom();
}

void TimeLinePlayer::positionPlayHead()
{
    const int w = getViewWidth();

    if (w == 0 || playHead == nullptr)
        return;

    const double f = scroll.playHeadFraction (getCurrentTime(), getTimeLength(), getTimeScale(), isReversed());
    const int x = roundHalfEven (f * w);
    playHead->setTopLeftPosition (x - PlayHead::width / 2, 0);
}

void TimeLinePlayer::resized()
{
    view.setBounds (getLocalBounds());
    setWidth (getWidth());

    if (playHead != nullptr)
        playHead->setSize (PlayHead::width, getHeight());

    positionPlayHead();
}

void TimeLinePlayer::pushVisibleRange()
{
    if (timeLine != nullptr)
        timeLine->setVisibleRange (getVisibleRange());
}

void TimeLinePlayer::startTimeChanged (double start)
{
    dirtyStartTime = true;
    pushVisibleRange();

    if (startTrigger.update (start, getTimeScale()))
        requestRefresh();
}

void TimeLinePlayer::timeLengthChanged (double)
{
    dirtyTimeLength = true;
    pushVisibleRange();
    requestRefresh();
}

void TimeLinePlayer::timeScaleChanged (double)
{
    dirtyTimeScale = true;
    pushVisibleRange();
    requestRefresh();
}

void TimeLinePlayer::currentTimeChanged (double time)
{
    dirtyCurrentTime = true;
    pushVisibleRange();

    if (currentTrigger.update (time, getTimeScale()))
        requestRefresh();
}

void TimeLinePlayer::directionChanged (bool)
{
    // The play head changes sides with the direction, also on a paused deck.
    dirtyTimeDirection = true;
    dirtyCurrentTime = true;
    requestRefresh();
}

void TimeLinePlayer::timeLineChanged (TimeLine*, core::Segment)
{
    requestRefresh();
}

void TimeLinePlayer::refresh (double)
{
    if (dirtyCurrentTime)
        positionPlayHead();

    if (dirtyTimeDirection)
    {
        view.setReversed (isReversed());

        if (auto* reversible = dynamic_cast<Reversible*> (playHead.get()))
            reversible->setReversed (isReversed());
    }

    if (dirtyTimeScale)
    {
        view.setTimeScale (getTimeScale());
        zoom.setRawValue (getTimeScale());
    }

    if (dirtyTimeLength)
        view.setTimeLength (getTimeLength());

    // The child view has no scroll function: its start becomes exactly this start.
    if (dirtyStartTime)
        view.setCurrentTime (getStartTime());

    clearAll();
}

} // namespace velqa
