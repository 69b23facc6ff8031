#pragma once

#include "core/Notifier.h"
#include "core/Segment.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace velqa
{

/** The change below which a time or a scale counts as unchanged: a setter given a value this
    close to the stored one stores nothing and tells nobody. */
constexpr double timeTolerance = 2.220446049250313e-16;

/** Whether two times (or scales) differ by more than timeTolerance. */
constexpr bool timeDiffers (double a, double b) noexcept
{
    return (a > b ? a - b : b - a) > timeTolerance;
}

/** The playback direction shared by views, play heads and waveform layers. Message thread. */
class Reversible
{
public:
    virtual ~Reversible() = default;

    /** Nothing for the stored direction; otherwise stores it and calls reversedChanged. */
    void setReversed (bool shouldBeReversed);
    bool isReversed() const noexcept { return reversed; }

protected:
    virtual void reversedChanged (bool nowReversed) = 0;

private:
    bool reversed = false;
};

/** Hears a time view's properties change: property is one of TimeView::Property, the direction
    comes as 1.0 when reversed and 0.0 otherwise. */
class TimeViewObserver
{
public:
    virtual ~TimeViewObserver() = default;
    virtual void timeViewChanged (int property, double value) = 0;
};

class ScrollFunction;

/** A window onto track time: a width in pixels, a start and a length in milliseconds, a scale
    in milliseconds per pixel, the current (play) time and the direction. The start follows the
    current time through a scroll function and is always a whole number of pixels' worth of
    time, so that a scrolling picture moves by whole pixels.

    With a width, length = width x scale: whichever of the two was set last wins. With width 0
    the one set keeps the other as it is. Setters ignore changes up to timeTolerance. Message
    thread only. */
class TimeView : public Reversible
{
public:
    enum Property
    {
        startTimeProperty = 0,
        timeLengthProperty,
        timeScaleProperty,
        currentTimeProperty,
        directionProperty,
        numProperties
    };

    ~TimeView() override;

    /** What a width change keeps: the length (the scale follows) when set, else the scale. */
    void setKeepTimeLength (bool keep) noexcept { keepTimeLength = keep; }

    void setWidth (int newWidth);
    void setTimeScale (double msPerPixel);
    void setTimeLength (double ms);
    void setCurrentTime (double ms);
    /** Not owned; null puts the anchor at the current time. */
    void setScrollFunction (ScrollFunction* function);
    ScrollFunction* getScrollFunction() const noexcept { return scrollFunction; }

    /** Recomputes the start from the scroll function (owners call it after changing the
        function's parameters). */
    void updateStartTime();

    int getViewWidth() const noexcept { return width; }
    double getStartTime() const noexcept { return startTime; }
    double getTimeLength() const noexcept { return timeLength; }
    double getTimeScale() const noexcept { return timeScale; }
    double getCurrentTime() const noexcept { return currentTime; }
    core::Segment getVisibleRange() const noexcept { return { startTime, timeLength }; }

    /** Observers are not owned; each is added once. */
    void addObserver (TimeViewObserver* observer);
    void removeObserver (TimeViewObserver* observer);

protected:
    void reversedChanged (bool nowReversed) override;

    virtual void startTimeChanged (double start) = 0;
    virtual void timeLengthChanged (double length) = 0;
    virtual void timeScaleChanged (double scale) = 0;
    virtual void currentTimeChanged (double time) = 0;
    virtual void directionChanged (bool nowReversed) = 0;

private:
    void recomputeTimeScale();
    void recomputeTimeLength();
    void notifyObservers (int property, double value);

    bool keepTimeLength = false;
    int width = 0;
    double startTime = 0.0;
    double timeLength = 1.0;
    double timeScale = 1.0;
    double currentTime = 0.0;
    ScrollFunction* scrollFunction = nullptr;
    std::vector<TimeViewObserver*> observers;
};

/** What changed in a time view since its owner last acted on it, one flag per property. */
struct TimeViewDirtyFlags
{
    bool dirtyStartTime = false;
    bool dirtyTimeLength = false;
    bool dirtyTimeScale = false;
    bool dirtyCurrentTime = false;
    bool dirtyTimeDirection = false;

    /** Raises the flag of a TimeView::Property. */
    void set (int property) noexcept;
    bool isSet (int property) const noexcept;
    void clearAll() noexcept { dirtyStartTime = dirtyTimeLength = dirtyTimeScale = dirtyCurrentTime = dirtyTimeDirection = false; }
};

class TimeLine;

/** Hears that a span of a time line must be drawn again; the empty range (0, 0) means all of
    it. Message thread. */
class TimeLineListener
{
public:
    virtual ~TimeLineListener() = default;
    virtual void timeLineChanged (TimeLine* source, core::Segment range) = 0;
};

/** A layer that draws any span of track time into a pixel rectangle and tells its listeners
    which span has to be drawn again. Layers never repaint anything themselves.

    A view showing a layer calls setTimeScale when its scale changes, setVisibleRange when its
    start or length changes (with a width), and paintIfVisible when it paints with a positive
    length. Message thread only. */
class TimeLine : public core::Notifier<TimeLine, TimeLineListener>
{
public:
    TimeLine();
    ~TimeLine() override;

    /** Hiding or showing tells the listeners once, with the empty range. */
    virtual void setHidden (bool shouldBeHidden);
    virtual void setTimeScale (double msPerPixel);
    /** Keeps the range's length even while hidden; visibleRangeChanged only while shown. */
    virtual void setVisibleRange (core::Segment range);
    virtual void paintIfVisible (juce::Graphics& g, juce::Rectangle<int> area, double start, double length);

    bool isHidden() const noexcept { return hidden; }
    double getVisibleLength() const noexcept { return visibleLength; }
    double getTimeScale() const noexcept { return timeScale; }

    /** Tells every listener that the range (the empty range: everything) must be redrawn. */
    void notifyRangeChanged (core::Segment range);

protected:
    virtual void visibleRangeChanged (core::Segment) {}
    /** Draws [start, start + length) over the full width of area, nothing outside its own
        content; the caller has set the clip. */
    virtual void paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length) = 0;
    virtual void timeScaleChanged (double) {}

private:
    bool hidden = false;
    double visibleLength = 10000.0;
    double timeScale = 5.0;
};

} // namespace velqa
