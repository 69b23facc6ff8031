#pragma once

#include "velqa/ui/player/TimeLine.h"
#include "velqa/ui/widgets/RefreshManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace velqa
{

/** The plain component that shows one time line through its own time view: it keeps the time
    line told of its scale and visible range, paints it over its whole area, and repaints on the
    refresh manager's next frame whenever the time line or the window changes. It takes no mouse
    clicks itself. The time line is not owned and must outlive the view or be taken away first.
    Message thread only. Not copyable. */
class TimeLineView : public TimeView,
                     public juce::Component,
                     public TimeLineListener,
                     public Refreshable
{
public:
    TimeLineView();
    ~TimeLineView() override;

    /** Leaves the previous time line's listeners and joins the new one's (null: none). */
    void setTimeLine (TimeLine* newTimeLine);
    TimeLine* getTimeLine() const noexcept { return timeLine; }

    void timeLineChanged (TimeLine* source, core::Segment range) override;

    void resized() override;
    void paint (juce::Graphics& g) override;

    /** Paints so far of the views that count them (the decks' scrolling waveforms): the
        program's diagnostics log it, so that a benchmark can set the paint rate against the
        frame rate. */
    static std::uint64_t getPaintCount() noexcept { return paintCount; }
    /** The counted views on screen now (message thread): the paints are shared among them. */
    static int getShowingViewCount();
    /** Counts this view's paints in getPaintCount (the decks' scrolling waveforms do). */
    void countPaints (bool shouldCount) noexcept { counted = shouldCount; }

protected:
    void startTimeChanged (double start) override;
    void timeLengthChanged (double length) override;
    void timeScaleChanged (double scale) override;
    void currentTimeChanged (double) override {}
    void directionChanged (bool) override {}

private:
    void pushVisibleRange();

    TimeLine* timeLine = nullptr;
    bool counted = false;
    static inline std::uint64_t paintCount = 0;
    static inline juce::Array<TimeLineView*> liveViews;

    JUCE_DECLARE_NON_COPYABLE (TimeLineView)
};

} // namespace velqa
