#include "velqa/ui/player/TimeLineView.h"

#include "vice/RefreshManager.h"

namespace velqa
{

TimeLineView::TimeLineView() : Refreshable ("TimeLineView", true)
{
    setInterceptsMouseClicks (false, true);
    liveViews.add (this);
}

TimeLineView::~TimeLineView()
{
    liveViews.removeFirstMatchingValue (this);
    setTimeLine (nullptr);
}

int TimeLineView::getShowingViewCount()
{
    int showing = 0;

    for (auto* view : liveViews)
        if (view->counted && view->isShowing())
            ++showing;

    return showing;
}

void TimeLineView::setTimeLine (TimeLine* newTimeLine)
{
    if (newTimeLine == timeLine)
        return;

    if (timeLine != nullptr)
        timeLine->removeListener (this);

    timeLine = newTimeLine;

    if (timeLine != nullptr)
    {
        timeLine->addListener (this);
        timeLine->setTimeScale (getTimeScale());

        if (isShowing())
            timeLine->setVisibleRange (getVisibleRange());
    }

    requestRefresh();
}

void TimeLineView::timeLineChanged (TimeLine*, core::Segment)
{
    requestRefresh();
}

void TimeLineView::pushVisibleRange()
{
    if (timeLine != nullptr && vice::isShowingThisFrame (*this))
        timeLine->setVisibleRange (getVisibleRange());

    requestRefresh();
}

void TimeLineView::startTimeChanged (double)
{
    pushVisibleRange();
}

void TimeLineView::timeLengthChanged (double)
{
    pushVisibleRange();
}

void TimeLineView::timeScaleChanged (double scale)
{
    if (timeLine != nullptr)
        timeLine->setTimeScale (scale);

    pushVisibleRange();
}

void TimeLineView::resized()
{
    setWidth (getWidth());
}

void TimeLineView::paint (juce::Graphics& g)
{
    if (counted)
        ++paintCount;

    // A length of 0 would divide by zero in every time-to-pixel mapping below.
    if (getTimeLength() > 0.0 && timeLine != nullptr)
        timeLine->paintIfVisible (g, { 0, 0, getWidth(), getHeight() }, getStartTime(), getTimeLength());
}

} // namespace velqa
