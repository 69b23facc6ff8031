// The time line model, the scroll functions, the zoom model and the time-line player.

#include "WaveformTesting.h"
#include "velqa/ui/player/TimeLinePlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace velqa;

/** A time view that writes down every hook it runs, with the value. */
struct RecordingView : TimeView
{
    std::vector<std::string> calls;

    void startTimeChanged (double v) override { calls.push_back ("start " + juce::String (v).toStdString()); }
    void timeLengthChanged (double v) override { calls.push_back ("length " + juce::String (v).toStdString()); }
    void timeScaleChanged (double v) override { calls.push_back ("scale " + juce::String (v).toStdString()); }
    void currentTimeChanged (double v) override { calls.push_back ("current " + juce::String (v).toStdString()); }
    void directionChanged (bool r) override { calls.push_back (r ? "reversed" : "forward"); }
};

TEST (TimeView, WithoutAScrollFunctionTheStartIsTheCurrentTimeMovedTowardZeroToAMultipleOfTheScale)
{
    RecordingView view;
    view.setTimeScale (5.0);

    const std::pair<double, double> cases[] = { { 12.0, 10.0 }, { -7.3, -5.0 }, { 15.0, 15.0 }, { 4.9, 0.0 } };
    for (const auto& [current, start] : cases)
    {
        view.setCurrentTime (current);
        EXPECT_DOUBLE_EQ (view.getStartTime(), start) << current;
    }
}

TEST (TimeView, AtWidthZeroTheSetValueKeepsTheOtherAndAWidthThenDerivesOneFromTheOther)
{
    RecordingView view;
    view.setTimeScale (4.0);
    EXPECT_EQ (view.getTimeLength(), 1.0) << "the length stays without a width";
    view.setTimeLength (300.0);
    EXPECT_EQ (view.getTimeScale(), 4.0) << "the scale stays without a width";

    view.setWidth (100);
    EXPECT_EQ (view.getTimeLength(), 400.0) << "a width recomputes the length from the scale";

    RecordingView keeping;
    keeping.setKeepTimeLength (true);
    keeping.setTimeLength (300.0);
    keeping.setWidth (100);
    EXPECT_EQ (keeping.getTimeScale(), 3.0) << "keeping the length recomputes the scale";
}

TEST (TimeView, ChangesWithinTheToleranceRunNoHookAndTellNoObserver)
{
    struct Observer : TimeViewObserver
    {
        void timeViewChanged (int, double) override { ++calls; }
        int calls = 0;
    } observer;

    RecordingView view;
    view.setTimeScale (5.0);
    view.setCurrentTime (1.0);
    view.addObserver (&observer);
    view.calls.clear();

    view.setCurrentTime (1.0 + 2.220446049250313e-16);
    view.setTimeScale (5.0 + 2.0e-16);
    view.setTimeLength (1.0 + 1.0e-16);
    EXPECT_TRUE (view.calls.empty());
    EXPECT_EQ (observer.calls, 0);

    view.setCurrentTime (1.001);
    EXPECT_EQ (view.calls, (std::vector<std::string> { "current 1.001" }));
    EXPECT_EQ (observer.calls, 1);
}

TEST (TimeView, AZoomNotifiesLengthThenStartThenScaleAndTheObserversInTheSameOrder)
{
    struct Observer : TimeViewObserver
    {
        void timeViewChanged (int property, double value) override { seen.emplace_back (property, value); }
        std::vector<std::pair<int, double>> seen;
    } observer;

    SlidingScrollFunction sliding;
    RecordingView view;
    view.setWidth (100);
    view.setTimeScale (10.0);
    view.setScrollFunction (&sliding);
    view.setCurrentTime (5000.0);
    view.addObserver (&observer);
    view.calls.clear();

    view.setTimeScale (20.0);
    EXPECT_EQ (view.calls, (std::vector<std::string> { "length 2000", "start 4400", "scale 20" }));
    EXPECT_EQ (observer.seen, (std::vector<std::pair<int, double>> { { TimeView::timeLengthProperty, 2000.0 },
                                                                     { TimeView::startTimeProperty, 4400.0 },
                                                                     { TimeView::timeScaleProperty, 20.0 } }));

    view.calls.clear();
    view.setReversed (true);
    EXPECT_EQ (view.calls, (std::vector<std::string> { "start 3600", "reversed" })) << "the start moves before the direction is told";
    view.calls.clear();
    view.setReversed (true);
    EXPECT_TRUE (view.calls.empty());
}

/** A layer that counts its hooks and the notifications it sends. */
struct CountingLayer : TimeLine, TimeLineListener
{
    CountingLayer() { addListener (this); }
    ~CountingLayer() override { removeListener (this); }

    void visibleRangeChanged (core::Segment) override { ++rangeHooks; }
    void paint (juce::Graphics&, juce::Rectangle<int>, double, double) override { ++paints; }
    void timeScaleChanged (double) override { ++scaleHooks; }
    void timeLineChanged (TimeLine*, core::Segment range) override { changes.push_back (range); }

    int rangeHooks = 0, paints = 0, scaleHooks = 0;
    std::vector<core::Segment> changes;
};

TEST (TimeLine, AHiddenLayerKeepsTheVisibleLengthButNeitherHearsTheRangeNorDrawsAndHidingNotifiesOnceWithTheEmptyRange)
{
    CountingLayer layer;
    EXPECT_EQ (layer.getVisibleLength(), 10000.0);
    EXPECT_EQ (layer.getTimeScale(), 5.0);

    layer.setHidden (true);
    layer.setHidden (true);
    ASSERT_EQ (layer.changes.size(), 1u);
    EXPECT_TRUE (layer.changes[0].isEmptyRange());

    layer.setVisibleRange ({ 100.0, 2500.0 });
    EXPECT_EQ (layer.getVisibleLength(), 2500.0);
    EXPECT_EQ (layer.rangeHooks, 0);

    juce::Image image (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (image);
    layer.paintIfVisible (g, { 0, 0, 10, 10 }, 0.0, 100.0);
    EXPECT_EQ (layer.paints, 0);

    layer.setHidden (false);
    EXPECT_EQ (layer.changes.size(), 2u);
    layer.setVisibleRange ({ 100.0, 2500.0 });
    layer.paintIfVisible (g, { 0, 0, 10, 10 }, 0.0, 100.0);
    EXPECT_EQ (layer.rangeHooks, 1);
    EXPECT_EQ (layer.paints, 1);

    layer.setTimeScale (5.0 + 1.0e-16);
    layer.setTimeScale (7.0);
    EXPECT_EQ (layer.scaleHooks, 1);
}

TEST (TimeRange, MapsTimesToPixelsWithHalvesToEvenAndContainsWithATolerance)
{
    const core::Segment range { 100.0, 1000.0 };
    EXPECT_EQ (range.mapToInt ({ 10, 100 }, 600.0), 60);
    const core::Segment eighths { 0.0, 8.0 };
    EXPECT_EQ (eighths.mapToInt ({ 0, 1 }, 4.0), 0) << "0.5 goes to the even 0";
    EXPECT_EQ (eighths.mapToInt ({ 0, 3 }, 4.0), 2) << "1.5 goes to the even 2";
    EXPECT_FLOAT_EQ (range.mapToFloat ({ 0, 5 }, 200.0), 0.5f);
    EXPECT_TRUE (range.contains (1100.0));
    EXPECT_FALSE (range.contains (1100.5));
    EXPECT_TRUE (range.contains (1100.5, 1.0));
    EXPECT_TRUE (range.contains (99.5, 0.5));
}

//==============================================================================
TEST (ScrollFunctions, PlaceTheWindowAndThePlayHeadAsTheDeckWaveformsShowThem)
{
    // 1000 pixels at 10 ms per pixel: a window of 10 s.
    struct Case
    {
        int mode;
        double current;
        bool reversed;
        double anchor, playHead;
    };
    const Case cases[] = {
        { 2, 60000.0, false, 57000.0, 0.3 }, { 2, 60000.0, true, 53000.0, 0.7 },  { 1, 60000.0, false, 55000.0, 0.5 },
        { 1, 63999.0, false, 55000.0, 0.8999 }, { 1, 64000.0, false, 63000.0, 0.1 }, { 0, 2500.0, false, 0.0, 0.25 },
        { 7, 2500.0, false, 0.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        MultiScrollFunction scroll;
        scroll.mode = c.mode;
        EXPECT_DOUBLE_EQ (scroll.startFor (c.current, 10000.0, 10.0, c.reversed), c.anchor) << c.mode << " " << c.current;
        EXPECT_NEAR (scroll.playHeadFraction (c.current, 10000.0, 10.0, c.reversed), c.playHead, 1e-12) << c.mode << " " << c.current;
    }
}

TEST (TimeLineZoom, TheDefaultModelSpansFourteenStepsEitherSideAndClampsToItsLimits)
{
    TimeLineZoom zoom;
    EXPECT_DOUBLE_EQ (zoom.getLow(), 0.4398046511104);
    EXPECT_DOUBLE_EQ (zoom.getHigh(), 227.37367544323206);

    zoom.setFromPosition (0.0);
    EXPECT_NEAR (zoom.getValue(), 4.31, 0.005) << "the centre of the slider is not the default scale";
    zoom.setFromPosition (1.0);
    EXPECT_NEAR (zoom.getValue(), 0.1, 1e-6);
    zoom.setFromPosition (-1.0);
    EXPECT_NEAR (zoom.getValue(), 100.0, 1e-4);

    zoom.setValue (0.01);
    EXPECT_EQ (zoom.getValue(), 0.1);
    zoom.zoomIn (1.0);
    EXPECT_EQ (zoom.getValue(), 0.1);
    zoom.setValue (1000.0);
    EXPECT_EQ (zoom.getValue(), 100.0);
    zoom.zoomOut (3.0);
    EXPECT_EQ (zoom.getValue(), 100.0);
    zoom.reset();
    EXPECT_EQ (zoom.getValue(), 10.0);
    zoom.zoomIn (2.0);
    EXPECT_DOUBLE_EQ (zoom.getValue(), 6.4);
}

//==============================================================================
struct TimeLinePlayerTest : ::testing::Test
{

    /** One frame of the refresh manager, 20 ms after the last. */
    static void runPass()
    {
        static double now = 0.0;
        auto* manager = RefreshManager::getClock();

        // The manager's first pass starts its clock and refreshes nothing.
        if (now == 0.0)
        {
            now = 1000.0;
            manager->setClock ([] { return now; });
            manager->timerCallback();
        }

        now += 20.0;
        manager->timerCallback();
    }
};

TEST_F (TimeLinePlayerTest, AMoveOfLessThanAPixelOnlyMarksTheWindowAndOneRefreshAppliesEveryChange)
{
    CountingLayer layer;
    TimeLinePlayer player (true);
    player.setTimeLine (&layer);
    player.setBounds (0, 0, 1000, 80);
    EXPECT_EQ (player.getTimeLength(), 10000.0) << "the default zoom of 10 ms per pixel";

    player.setCurrentTime (60000.0);
    runPass();
    EXPECT_FALSE (player.isDirty());
    EXPECT_FALSE (player.dirtyCurrentTime);

    player.setCurrentTime (60004.0);
    EXPECT_TRUE (player.dirtyCurrentTime);
    EXPECT_FALSE (player.isDirty()) << "less than a pixel asks for no refresh";
    EXPECT_EQ (player.getView().getStartTime(), 57000.0);

    player.setCurrentTime (60025.0);
    EXPECT_TRUE (player.isDirty());
    player.zoomOut (1.0);
    EXPECT_EQ (player.getView().getTimeScale(), 10.0) << "the child view waits for the refresh";
    runPass();

    EXPECT_FALSE (player.dirtyCurrentTime || player.dirtyStartTime || player.dirtyTimeScale || player.dirtyTimeLength);
    EXPECT_EQ (player.getView().getTimeScale(), 12.5);
    EXPECT_EQ (player.getView().getTimeLength(), 12500.0);
    EXPECT_EQ (player.getView().getStartTime(), player.getStartTime());
    EXPECT_EQ (player.getStartTime(), 56275.0);
    EXPECT_EQ (layer.getVisibleLength(), 12500.0);
    EXPECT_EQ (layer.getTimeScale(), 12.5);
}

TEST_F (TimeLinePlayerTest, ThePlayHeadSitsTwoPixelsLeftOfItsPlaceAndGoesWithItsReplacement)
{
    TimeLinePlayer player (true, TimeLineZoom (10.0, 1.0, 100.0, 1.2));
    player.setBounds (0, 0, 1000, 60);
    player.setCurrentTime (60000.0);
    runPass();

    auto* head = player.getPlayHead();
    ASSERT_NE (head, nullptr);
    EXPECT_EQ (head->getBounds(), juce::Rectangle<int> (298, 0, 5, 60));

    player.setReversed (true);
    runPass();
    EXPECT_EQ (head->getX(), 698);
    EXPECT_TRUE (dynamic_cast<PlayHead*> (head)->isReversed());
    EXPECT_TRUE (player.getView().isReversed());

    player.setScrollMode (0);
    player.setTimeScale (100.0);
    runPass();
    EXPECT_EQ (player.getStartTime(), 0.0);
    EXPECT_EQ (head->getX(), 598) << "static: the play head at current / length";

    player.setScrollMode (7);
    runPass();
    EXPECT_EQ (head->getX(), -2);

    juce::Component::SafePointer<juce::Component> old (head);
    player.setPlayHead (nullptr);
    EXPECT_EQ (old.getComponent(), nullptr);
    player.positionPlayHead();
    EXPECT_EQ (player.getPlayHead(), nullptr);
}

TEST_F (TimeLinePlayerTest, ScrollModeParametersThatDoNotChangeRaiseNothing)
{
    TimeLinePlayer player (false);
    player.setBounds (0, 0, 1000, 60);
    player.setScrollMode (1, 0.1, 0.8);
    player.clearAll();
    player.setScrollMode (1, 0.1, 0.8);
    EXPECT_FALSE (player.dirtyCurrentTime);

    player.setScrollMode (2, 0.5, 0.5);
    EXPECT_TRUE (player.dirtyCurrentTime);
    player.setCurrentTime (60000.0);
    EXPECT_EQ (player.getStartTime(), 55000.0);
}

TEST_F (TimeLinePlayerTest, ZoomOperationsGoThroughTheModelToTheScale)
{
    TimeLinePlayer player (false);
    player.setBounds (0, 0, 500, 60);
    player.setZoom (0.01);
    EXPECT_EQ (player.getTimeScale(), 0.1);
    player.zoomIn (1.0);
    EXPECT_EQ (player.getZoom(), 0.1);
    player.setZoomFromPosition (0.0);
    EXPECT_NEAR (player.getTimeScale(), 4.31, 0.005);
    player.resetZoom();
    EXPECT_EQ (player.getTimeScale(), 10.0);
    EXPECT_EQ (player.getTimeLength(), 5000.0);
}

TEST_F (TimeLinePlayerTest, AtWidthZeroThePlayHeadStaysAndTheLengthIsKept)
{
    TimeLinePlayer player (true);
    player.setCurrentTime (5000.0);
    player.setTimeScale (20.0);
    EXPECT_EQ (player.getTimeLength(), 1.0);
    player.positionPlayHead();
    EXPECT_EQ (player.getPlayHead()->getPosition(), juce::Point<int> (0, 0));
}

} // namespace
