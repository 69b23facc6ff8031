#include "GlFixture.h"

#include <algorithm>
#include <chrono>

namespace zindo::test
{
namespace
{

using namespace std::chrono_literals;

int countBetween (const std::vector<double>& times, double from, double to)
{
    return (int) std::count_if (times.begin(), times.end(), [&] (double t) { return t >= from && t < to; });
}

/** Runs the message loop (the tree's timers need it) for about this long. */
void pumpFor (int milliseconds)
{
    runMessageLoopFor (milliseconds);
}

using PacedLoop = GlTest;

// Continuous rendering is paced by periods of 1000/60 ms, never faster. A period ends with a
// wait rounded up to whole milliseconds and the loop's 1 ms sleep, so the frames come 17.7 to
// 18.8 ms apart: 106 to 113 frames in 2 s.
TEST_F (PacedLoop, ContinuousRenderingIsPacedByTheSixtiethOfASecond)
{
    startAndWaitUntilReady (*core);
    core->requestRender();
    pumpFor (300);

    const double from = juce::Time::getMillisecondCounterHiRes();
    pumpFor (2300);
    const auto starts = tree().frameStarts();
    const auto frames = countBetween (starts, from, from + 2000.0);
    EXPECT_GE (frames, 117);
    EXPECT_LE (frames, 121);

    // Frames keep to the sixtieths of a second: each comes a little after its period's end, a
    // little more or less each time, so one gap may be shorter than a period; but no frame is
    // ahead of the periods counted from the first (by more than the first one's own delay),
    // which a loop that cut its periods short would soon be.
    std::vector<double> inWindow, gaps;
    for (auto start : starts)
        if (start >= from && start < from + 2000.0)
            inWindow.push_back (start);
    ASSERT_GT (inWindow.size(), 2u);
    const double period = 1000.0 / 60.0;
    for (size_t k = 1; k < inWindow.size(); ++k)
    {
        EXPECT_GE (inWindow[k] - inWindow[0], static_cast<double> (k) * period - period / 2.0) << "frame " << k << " came early";
        gaps.push_back (inWindow[k] - inWindow[k - 1]);
    }
    std::sort (gaps.begin(), gaps.end());
    EXPECT_GE (gaps[gaps.size() / 2], 16.0);
    EXPECT_LE (gaps[gaps.size() / 2], 17.4);
}

// A message in the middle of a period is applied at once; the frame that shows it still waits
// for the period's end. Here: each message sent between two frames is applied, and a frame drawn
// after it shows it, round after round. How soon it is applied and when that frame comes (before
// 8 ms; 12 to 25 ms after the frame before) are timings, which a loaded machine stretches: the
// benchmark lumapane_video_bench (messageMidPeriod) measures them.
TEST_F (PacedLoop, AMessageMidPeriodIsAppliedAtOnceButItsFrameWaitsForThePeriod)
{
    startAndWaitUntilReady (*core);
    core->requestRender();

    for (int round = 0; round < 5; ++round)
    {
        // After a frame.
        const auto frameCount = tree().frameStarts().size();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return tree().frameStarts().size() > frameCount; }, 20000)) << "round " << round;

        const auto messageCount = tree().messageTimes().size();
        core->postMessage ({ 0, video::ControlMessage::InputAlpha, 0.5f });
        ASSERT_TRUE (runMessageLoopUntil ([&] { return tree().messageTimes().size() > messageCount; }, 20000))
            << "round " << round << ": the message was not applied";
        const double applied = tree().messageTimes().back();
        EXPECT_TRUE (runMessageLoopUntil ([&] { return tree().frameStarts().back() > applied; }, 20000))
            << "round " << round << ": no frame showed the message";
    }
}

TEST_F (PacedLoop, AFrameLongerThanThePeriodIsFollowedAfterAMillisecond)
{
    startAndWaitUntilReady (*core);
    core->requestRender();
    pumpFor (300);

    const auto before = tree().frameEnds().size();
    tree().slowFrameMs = 30;
    pumpFor (300);

    const auto starts = tree().frameStarts();
    const auto ends = tree().frameEnds();
    // The first slow frame after the change (the frame drawn while it was made may still be a
    // quick one).
    ASSERT_GT (ends.size(), before + 2);
    double slowEnd = 0.0;
    for (auto i = before; i + 1 < ends.size() && slowEnd == 0.0; ++i)
    {
        const double start = *std::prev (std::upper_bound (starts.begin(), starts.end(), ends[i]));
        if (ends[i] - start >= 29.0)
            slowEnd = ends[i];
    }
    ASSERT_GT (slowEnd, 0.0) << "no frame took the 30 ms asked";
    const double next = *std::upper_bound (starts.begin(), starts.end(), slowEnd);
    EXPECT_GE (next - slowEnd, 0.8);
    EXPECT_LT (next - slowEnd, 5.0) << "the next frame waited for a period";
}

// Idle, the output only gets the tree's forced frames, two a second.
TEST_F (PacedLoop, AnIdleOutputRendersOnlyTheForcedFrames)
{
    startAndWaitUntilReady (*core);
    pumpFor (500); // the frames right after ready

    const double from = juce::Time::getMillisecondCounterHiRes();
    pumpFor (2100);
    const auto starts = tree().frameStarts();
    const int frames = countBetween (starts, from, from + 2000.0);
    EXPECT_GE (frames, 3);
    EXPECT_LE (frames, 5);

    std::vector<double> inWindow;
    std::copy_if (starts.begin(), starts.end(), std::back_inserter (inWindow), [&] (double t) { return t >= from; });
    for (size_t i = 1; i < inWindow.size(); ++i)
        EXPECT_GT (inWindow[i] - inWindow[i - 1], 400.0);
}

TEST_F (PacedLoop, NothingIsRenderedWhileNothingIsOnScreen)
{
    startAndWaitUntilReady (*core);
    pumpFor (300);

    tree().onScreen = false;
    pumpFor (50);
    const double from = juce::Time::getMillisecondCounterHiRes();
    core->requestRender();
    for (int i = 0; i < 10; ++i)
        core->postMessage ({ 0, video::ControlMessage::InputAlpha, 0.5f });
    pumpFor (1000);

    EXPECT_EQ (countBetween (tree().frameStarts(), from, from + 1e9), 0);
    EXPECT_GE (countBetween (tree().messageTimes(), from, from + 1e9), 10) << "messages are applied all the same";

    tree().onScreen = true;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return countBetween (tree().frameStarts(), from, from + 1e9) > 0; }, 2000));
}

} // namespace
} // namespace zindo::test
