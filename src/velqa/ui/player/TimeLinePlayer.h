#pragma once

#include "velqa/ui/player/TimeLine.h"
#include "velqa/ui/player/TimeLineView.h"
#include "velqa/ui/widgets/RefreshManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace velqa
{

/** Where a time view's window lies relative to its current time: the anchor of its start and
    the play head's place as a fraction of the width. The base anchors at the current time and
    puts the play head at the left edge. */
class ScrollFunction
{
public:
    virtual ~ScrollFunction() = default;
    virtual double startFor (double current, double length, double scale, bool reversed) const;
    virtual double playHeadFraction (double current, double length, double scale, bool reversed) const;
};

/** The picture slides under a play head that stays at a fixed fraction of the width. */
class SlidingScrollFunction : public ScrollFunction
{
public:
    double startFor (double current, double length, double scale, bool reversed) const override;
    double playHeadFraction (double current, double length, double scale, bool reversed) const override;

    double forwardPosition = 0.3;
    double reversedPosition = 0.7;
};

/** The picture stands while the play head crosses a page, then jumps on by a page. */
class PagedScrollFunction : public ScrollFunction
{
public:
    double startFor (double current, double length, double scale, bool reversed) const override;
    double playHeadFraction (double current, double length, double scale, bool reversed) const override;

    double margin = 0.1;
    double pageFraction = 0.8;
};

/** The player's scroll function: mode 0 static (the window at 0, the play head travelling over
    it), 1 paged, 2 sliding; any other mode puts the window at 0 and the play head at the left
    edge. */
class MultiScrollFunction : public ScrollFunction
{
public:
    enum Mode
    {
        staticMode = 0,
        pagedMode = 1,
        slidingMode = 2
    };

    double startFor (double current, double length, double scale, bool reversed) const override;
    double playHeadFraction (double current, double length, double scale, bool reversed) const override;

    int mode = slidingMode;
    PagedScrollFunction paged;
    SlidingScrollFunction sliding;
};

/** A zoom model over a scale in milliseconds per pixel: steps of a factor, limited to a
    minimum and a maximum, around a default. A plain value. */
class TimeLineZoom
{
public:
    /** 10 ms per pixel, factor 1.25, from 0.1 to 100. */
    TimeLineZoom();
    TimeLineZoom (double initial, double minimum, double maximum, double factor);

    void zoomIn (double steps);
    void zoomOut (double steps);
    void reset() noexcept { value = defaultValue; }
    void setValue (double scale);
    /** Stores the scale as it is (the view's own scale taken back). */
    void setRawValue (double scale) noexcept { value = scale; }
    /** position from -1 (the widest) to 1 (the closest), spread over 14 steps either side of the
        default and then mapped linearly onto the minimum..maximum range. */
    void setFromPosition (double position);

    double getValue() const noexcept { return value; }
    double getDefault() const noexcept { return defaultValue; }
    double getFactor() const noexcept { return factor; }
    double getMinimum() const noexcept { return minimum; }
    double getMaximum() const noexcept { return minimum + range; }
    double getLow() const noexcept { return low; }
    double getHigh() const noexcept { return high; }

private:
    double value, defaultValue, factor, minimum, range, low, high;
};

/** The marker of the current time: a white line two pixels in, with black edges fading out,
    five pixels wide in all. Takes no mouse clicks. Message thread. */
class PlayHead : public juce::Component,
                 public Reversible
{
public:
    static constexpr int width = 5;

    PlayHead();

    void setColour (juce::Colour newColour) { colour = newColour; }
    juce::Colour getColour() const noexcept { return colour; }

    void paint (juce::Graphics& g) override;

protected:
    void reversedChanged (bool) override { repaint(); }

private:
    juce::Colour colour { juce::Colours::white };
};

/** Shows one time line (usually a stack of layers) around a moving play position: it owns the
    window onto time, places it through its scroll function, keeps a zoom model, and passes what
    changed to its child time-line view once per frame of the refresh manager. A deck position
    that moves by less than a pixel only marks the window dirty; the next frame that something
    else asks for takes it along.

    The owner feeds it setCurrentTime on each position update, setReversed on direction changes
    and the zoom operations on gestures. The time line is not owned. Mouse clicks go through to
    the owner. Message thread only. Not copyable. */
class TimeLinePlayer : public juce::Component,
                       public TimeView,
                       public TimeLineListener,
                       public Refreshable,
                       public TimeViewDirtyFlags
{
public:
    TimeLinePlayer (bool withPlayHead, TimeLineZoom zoomModel = {});
    ~TimeLinePlayer() override;

    void setTimeLine (TimeLine* newTimeLine);
    TimeLine* getTimeLine() const noexcept { return timeLine; }

    /** Replaces (and deletes) the play head; null leaves none. */
    void setPlayHead (std::unique_ptr<juce::Component> newPlayHead);
    juce::Component* getPlayHead() const noexcept { return playHead.get(); }

    void setScrollMode (int mode);
    /** Mode 1 takes (margin, page fraction), mode 2 (forward, reversed position). */
    void setScrollMode (int mode, double first, double second);
    int getScrollMode() const noexcept { return scroll.mode; }
    const MultiScrollFunction& getScroll() const noexcept { return scroll; }

    void zoomIn (double steps);
    void zoomOut (double steps);
    void resetZoom();
    void setZoomFromPosition (double position);
    void setZoom (double msPerPixel);
    double getZoom() const noexcept { return zoom.getValue(); }
    const TimeLineZoom& getZoomModel() const noexcept { return zoom; }

    TimeLineView& getView() noexcept { return view; }

    void positionPlayHead();

    void resized() override;
    void timeLineChanged (TimeLine*, core::Segment) override;
    void refresh (double elapsedMs) override;

protected:
    void startTimeChanged (double start) override;
    void timeLengthChanged (double length) override;
    void timeScaleChanged (double scale) override;
    void currentTimeChanged (double time) override;
    void directionChanged (bool nowReversed) override;

private:
    void applyZoom();
    void pushVisibleRange();

    TimeLineView view;
    TimeLine* timeLine = nullptr;
    std::unique_ptr<juce::Component> playHead;
    TimeLineZoom zoom;
    MultiScrollFunction scroll;
    ChangeThreshold startTrigger, currentTrigger;

    JUCE_DECLARE_NON_COPYABLE (TimeLinePlayer)
};

/** Rounds to the nearest integer, halves to the even one. */
int roundHalfEven (double value) noexcept;

} // namespace velqa
