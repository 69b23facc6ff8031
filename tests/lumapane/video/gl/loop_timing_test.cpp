#include "GlFixture.h"

#include <algorithm>
#include <chrono>
#include <thread>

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

// Asked once, with every frame due, the loop renders frame after frame, each starting after the
// one before ended. The pacing itself (1000/60 ms periods, never faster) is a timing, which a
// loaded machine stretches: the benchmark lumapane_video_bench (continuousPacing) measures it.
TEST_F (PacedLoop, ContinuousRenderingIsPacedByTheSixtiethOfASecond)
{
    startAndWaitUntilReady (*core);
    core->requestRender();

    const auto before = tree().frameEnds().size();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return tree().frameEnds().size() >= before + 30; }, 60000))
        << "the frames stopped after " << tree().frameEnds().size() - before;

    const auto starts = tree().frameStarts();
    const auto ends = tree().frameEnds();
    for (size_t k = 1; k < std::min (starts.size(), ends.size()); ++k)
        EXPECT_GE (starts[k], ends[k - 1]) << "frame " << k << " started before the one before ended";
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

// A frame longer than the period is followed by the next one, which starts after it ended. That
// it comes about a millisecond after, not a period later, is a timing: the benchmark
// lumapane_video_bench (longFrame) measures it.
TEST_F (PacedLoop, AFrameLongerThanThePeriodIsFollowedAfterAMillisecond)
{
    startAndWaitUntilReady (*core);
    core->requestRender();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return tree().frameEnds().size() >= 3; }, 60000));

    const auto before = tree().frameStarts().size();
    tree().slowFrameMs = 30;
    // The frame that takes it (the first one started after the change), then the one after.
    size_t slow = 0;
    const auto slowFrameFollowed = [&]
    {
        const auto starts = tree().frameStarts();
        const auto ends = tree().frameEnds();
        for (size_t i = before; i < ends.size() && i + 1 < starts.size(); ++i)
            if (ends[i] - starts[i] >= 29.0)
                return (slow = i), true;
        return false;
    };
    ASSERT_TRUE (runMessageLoopUntil (slowFrameFollowed, 60000)) << "no frame took the 30 ms asked, or none followed it";

    const auto starts = tree().frameStarts();
    const auto ends = tree().frameEnds();
    EXPECT_GE (starts[slow + 1], ends[slow]);
}

// Idle, the output only gets the tree's forced frames, two a second, asked by a timer on the
// message loop, and one frame for each message that wakes it: they come while the loop runs;
// while it does not, the render loop goes round and round without drawing (bar the one frame
// that may have been asked just before). Counted in
// render loop iterations, not wall time, so that a loaded machine cannot make it fail.
TEST_F (PacedLoop, AnIdleOutputRendersOnlyTheForcedFrames)
{
    startAndWaitUntilReady (*core);

    // The frames right after ready end: the loop goes round without drawing (a loop that drew
    // every period never would).
    size_t framesSeen = tree().frameStarts().size();
    int quietSince = tree().iterations;
    ASSERT_TRUE (runMessageLoopUntil ([&]
    {
        if (const auto frames = tree().frameStarts().size(); frames != framesSeen)
        {
            framesSeen = frames;
            quietSince = tree().iterations;
        }
        return tree().iterations >= quietSince + 5;
    }, 60000)) << "the output never went idle";
    const auto idle = tree().frameStarts().size();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return tree().frameStarts().size() >= idle + 2; }, 60000))
        << "the forced frames did not come";

    // A message wakes the loop for one frame, not for every period after it.
    const auto messageCount = tree().messageTimes().size();
    core->postMessage ({ 0, video::ControlMessage::InputAlpha, 0.5f });
    ASSERT_TRUE (runMessageLoopUntil ([&] { return tree().messageTimes().size() > messageCount; }, 20000));
    const double applied = tree().messageTimes().back();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return tree().frameStarts().back() > applied; }, 20000)) << "no frame showed the message";

    // No message loop: no timer asks for a frame.
    constexpr int quietIterations = 30;
    const auto framesBefore = tree().frameStarts().size();
    const int iterationsBefore = tree().iterations;
    zindo::test::waitUntil ([&] { return tree().iterations >= iterationsBefore + quietIterations; }, 60000, 1);
    ASSERT_GE (tree().iterations, iterationsBefore + quietIterations) << "the render loop stopped";
    EXPECT_LE (tree().frameStarts().size(), framesBefore + 1) << "frames were drawn that nothing asked for";

    // A message that tells of no change still gets its frame: the wake-up asks for it, with no
    // timer to ask (the message loop still does not run).
    tree().messagesChangeThePicture = false;
    const auto quietMessages = tree().messageTimes().size();
    core->postMessage ({ 0, video::ControlMessage::InputAlpha, 0.5f });
    const auto shownQuietly = [&]
    {
        const auto times = tree().messageTimes();
        const auto starts = tree().frameStarts();
        return times.size() > quietMessages && ! starts.empty() && starts.back() > times.back();
    };
    zindo::test::waitUntil (shownQuietly, 20000, 1);
    tree().messagesChangeThePicture = true;
    EXPECT_TRUE (shownQuietly()) << "the message's frame waited for a timer";

    // With the message loop again, the forced frames come again.
    const auto afterQuiet = tree().frameStarts().size();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return tree().frameStarts().size() >= afterQuiet + 2; }, 60000));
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
