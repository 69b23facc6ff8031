// The refreshable mix-in's small parts: the change threshold, the refresh flag, the count of live
// refreshables and a refresh asked for from another thread.

#include "velqa/ui/widgets/RefreshManager.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

TEST (ChangeThreshold, OnlyAChangeOfAtLeastTheThresholdCounts)
{
    velqa::ChangeThreshold threshold;

    const struct
    {
        double value, threshold;
        bool counts;
        double kept;
    } steps[] = { { 0.5, 0.1, true, 0.5 }, { 0.55, 0.1, false, 0.5 }, { 0.7, 0.1, true, 0.7 },
                  { 0.65, 0.1, false, 0.7 }, { 0.65, 0.01, true, 0.65 }, { 0.0, 1.0, false, 0.65 } };

    for (const auto& step : steps)
    {
        EXPECT_EQ (threshold.update (step.value, step.threshold), step.counts) << step.value;
        EXPECT_DOUBLE_EQ (threshold.getValue(), step.kept) << step.value;
    }
}

struct Counted : velqa::Refreshable
{
    Counted() : velqa::Refreshable ("counted", false) {}
    void refresh (double) override { ++refreshes; refreshThread = std::this_thread::get_id(); }

    std::atomic<int> refreshes { 0 };
    std::thread::id refreshThread;
};

TEST (Refreshables, TheFlagAsksForARefreshWhenSetAndTheCountFollowsTheirLives)
{
    const int before = velqa::Refreshable::getNumLiveRefreshables();

    {
        Counted widget;
        EXPECT_EQ (velqa::Refreshable::getNumLiveRefreshables(), before + 1);
        velqa::RefreshFlag flag (widget);
        EXPECT_FALSE (flag.get());

        flag.set (false);
        EXPECT_FALSE (widget.isDirty());
        flag.set (true);
        EXPECT_TRUE (flag.get());
        EXPECT_TRUE (widget.isDirty());
    }

    EXPECT_EQ (velqa::Refreshable::getNumLiveRefreshables(), before);
}

TEST (Refreshables, ARefreshAskedForOnAnotherThreadOnlyMarksTheObject)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ASSERT_NE (velqa::RefreshManager::getInstance(), nullptr);
    Counted widget;
    widget.startRefreshing();

    std::thread audio ([&widget] { widget.requestRefresh(); });
    audio.join();

    EXPECT_TRUE (widget.isDirty());
    EXPECT_EQ (widget.refreshes.load(), 0) << "refreshed on the manager's next frame, on the message thread";
}

TEST (ScrollTiming, TheScrollPausesResumesWhereItStoodAndNeverRunsWithoutAHeight)
{
    Counted view;
    velqa::RefreshFlag flag (view);
    velqa::ScrollTiming timing;
    timing.textHeight = 400.0;
    timing.setSpeed (20.0, 1000.0);
    EXPECT_DOUBLE_EQ (timing.rate, 0.05) << "a twentieth of the text per second";
    EXPECT_DOUBLE_EQ (timing.startTimes[0], 1000.0);
    EXPECT_TRUE (timing.needsScrolling());

    timing.start (true, 2000.0, flag);
    EXPECT_TRUE (flag.get());
    EXPECT_DOUBLE_EQ (timing.startTimes[1], 2000.0);

    // Paused for 1.5 s, resumed: the start moves on by the pause, so the scroll goes on from there.
    timing.pause (3000.0, flag);
    EXPECT_FALSE (flag.get());
    EXPECT_FALSE (timing.needsScrolling());
    timing.start (false, 4500.0, flag);
    EXPECT_DOUBLE_EQ (timing.startTimes[0], 3500.0);
    EXPECT_TRUE (timing.needsScrolling());

    // Scrolled through: nothing more starts.
    timing.pause (5000.0, flag);
    timing.position = 400.0;
    timing.start (true, 6000.0, flag);
    EXPECT_FALSE (flag.get());
    EXPECT_FALSE (timing.needsScrolling());

    // No height: no speed, and no scroll.
    velqa::ScrollTiming empty;
    empty.setSpeed (20.0, 0.0);
    EXPECT_EQ (empty.rate, 0.0);
    EXPECT_FALSE (empty.needsScrolling());
    empty.start (true, 10.0, flag);
    EXPECT_FALSE (flag.get());
}

} // namespace
