#include "velqa/core/audio/BeatClock.h"
#include "velqa/core/audio/QuantizedActionTarget.h"
#include "velqa/engine/player/IntervalTicker.h"
#include "velqa/engine/player/PositionFollower.h"
#include "velqa/engine/player/Predictor.h"
#include "velqa/engine/player/QuantizeCountdown.h"
#include "velqa/engine/player/QuantizedActionQueue.h"
#include "velqa/engine/player/WindowedAverage.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{

using namespace velqa;

/** A clock at 120 BPM whose play position sits msSinceBeat after a beat (of every unit). */
class FixedClock final : public BeatClock
{
public:
    double msSinceBeat = 0.0;
    bool running = true;
    bool reversed = false;
    double bpm = 120.0;

    double getPreviousGridDistance (int unit, double offsetMs) const ZINDO_REALTIME override
    {
        return -std::fmod (msSinceBeat + offsetMs, getUnitLength (unit));
    }
    double getNextGridDistance (int unit, double offsetMs) const ZINDO_REALTIME override
    {
        return getUnitLength (unit) + getPreviousGridDistance (unit, offsetMs);
    }
    double getNearestGridDistance (int unit, double offsetMs) const ZINDO_REALTIME override
    {
        const double p = getPreviousGridDistance (unit, offsetMs);
        const double n = getNextGridDistance (unit, offsetMs);
        return -p < n ? p : n;
    }
    double getBpm (bool) const ZINDO_REALTIME override { return bpm; }
    bool isRunning() const ZINDO_REALTIME override { return running; }
    bool isSyncSource() const ZINDO_REALTIME override { return running; }
    bool isReversed() const ZINDO_REALTIME override { return reversed; }
};

/** Keeps the calls in fixed storage: the queue calls it from real-time code, where nothing may
    allocate. */
class RecordingTarget final : public QuantizedActionTarget
{
public:
    struct Call
    {
        char kind;
        double a, b;
    };

    void jumpTo (double ms, double late) ZINDO_REALTIME override { record ('j', ms, late); }
    void start() ZINDO_REALTIME override { record ('s', 0, 0); }
    void applyPendingLoop (double ms, double late) ZINDO_REALTIME override { record ('l', ms, late); }
    void setReverse (bool on) ZINDO_REALTIME override { record (on ? 'R' : 'r', 0, 0); }

    std::vector<std::string> calls() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i)
        {
            const auto& c = log[static_cast<size_t> (i)];
            switch (c.kind)
            {
                case 'j': out.push_back ("jump " + text (c.a) + " late " + text (c.b)); break;
                case 'l': out.push_back ("loop " + text (c.a) + " late " + text (c.b)); break;
                case 's': out.push_back ("start"); break;
                case 'R': out.push_back ("reverse on"); break;
                default: out.push_back ("reverse off"); break;
            }
        }
        return out;
    }
    void clear() { count = 0; }

    static std::string text (double v) { return juce::String (v, 3).toStdString(); }

private:
    void record (char kind, double a, double b) ZINDO_REALTIME
    {
        if (count < static_cast<int> (log.size()))
            log[static_cast<size_t> (count++)] = { kind, a, b };
    }

    std::array<Call, 16> log {};
    int count = 0;
};

constexpr int beat = 3;

struct QueueFixture : ::testing::Test
{
    FixedClock clock;
    RecordingTarget target;
    QuantizedActionQueue queue { target };
    QuantizeCountdown countdown;

    void SetUp() override { countdown.setSampleRate (44100.0); }
};

TEST_F (QueueFixture, AJumpJustAfterTheBeatRunsAtOnceWithItsLatenessALaterOneWaitsForTheNextBeat)
{
    clock.msSinceBeat = 3.0;
    queue.requestJump (beat, 5000.0, 0.0, &clock);
    queue.schedule (&clock, countdown);
    EXPECT_EQ (target.calls(), (std::vector<std::string> { "jump 5000.000 late 3.000" }));
    EXPECT_FALSE (queue.isPending());
    EXPECT_EQ (queue.getResolution(), QuantizedActionQueue::idle);
    EXPECT_FALSE (countdown.isRunning());

    target.clear();
    clock.msSinceBeat = 200.0;
    queue.requestJumpAndStart (beat, 7000.0, 0.0, &clock);
    queue.schedule (&clock, countdown);
    EXPECT_TRUE (target.calls().empty());
    EXPECT_TRUE (queue.isPendingJumpAndStart());
    EXPECT_DOUBLE_EQ (countdown.getRemainingMs(), 300.0);

    queue.performNow();
    EXPECT_EQ (target.calls(), (std::vector<std::string> { "jump 7000.000 late 0.000", "start" }));
    EXPECT_FALSE (queue.isPending());
}

TEST_F (QueueFixture, TheOnTheBeatWindowIsTenMsAndAnEighthOfTheUnit)
{
    struct Case { int unit; double since; bool now; };
    // A beat at 120 BPM lasts 500 ms (an eighth is 62.5 ms); an eighth beat 62.5 ms (7.8 ms).
    const Case cases[] = {
        { beat, 9.9, true }, { beat, 10.0, true }, { beat, 62.0, true }, { beat, 62.5, false }, { beat, 100.0, false },
        { 0, 9.9, true }, { 0, 10.0, false }, { 5, 240.0, true }, { 5, 250.0, false },
    };
    for (const auto& c : cases)
    {
        target.clear();
        countdown.cancel();
        clock.msSinceBeat = c.since;
        queue.requestLoop (c.unit, 1000.0, 0.0, &clock);
        queue.schedule (&clock, countdown);
        EXPECT_EQ (target.calls().size(), c.now ? 1u : 0u) << "unit " << c.unit << " at " << c.since;
        EXPECT_EQ (countdown.isRunning(), ! c.now) << "unit " << c.unit << " at " << c.since;
        if (c.now)
        {
            EXPECT_EQ (target.calls()[0], "loop 1000.000 late " + RecordingTarget::text (c.since));
        }
    }
}

TEST_F (QueueFixture, ReverseAlwaysWaitsForTheNextBeat)
{
    clock.msSinceBeat = 1.0;
    queue.requestReverseOn (beat, 0.0, 0.0, &clock);
    queue.schedule (&clock, countdown);
    EXPECT_TRUE (target.calls().empty());
    EXPECT_TRUE (queue.isPendingReverse());
    EXPECT_DOUBLE_EQ (countdown.getRemainingMs(), 499.0);

    double block = 600.0;
    ASSERT_TRUE (countdown.consume (block));
    EXPECT_DOUBLE_EQ (block, 499.0);
    queue.performNow();
    EXPECT_EQ (target.calls(), (std::vector<std::string> { "reverse on" }));

    queue.requestReverseOff (beat, 0.0, 0.0, &clock);
    queue.performNow();
    EXPECT_EQ (target.calls().back(), "reverse off");
}

TEST_F (QueueFixture, PlayingInReverseTheBoundaryBehindIsTheNextGridPoint)
{
    clock.reversed = true;
    clock.msSinceBeat = 497.0; // 3 ms before a grid point: just past it, in play direction
    queue.requestJump (beat, 100.0, 0.0, &clock);
    queue.schedule (&clock, countdown);
    EXPECT_EQ (target.calls(), (std::vector<std::string> { "jump 100.000 late 3.000" }));

    clock.msSinceBeat = 300.0;
    queue.requestJump (beat, 100.0, 0.0, &clock);
    queue.schedule (&clock, countdown);
    EXPECT_DOUBLE_EQ (countdown.getRemainingMs(), 300.0);
}

TEST_F (QueueFixture, WithTheClockStoppedEveryRequestRunsAtOnceOnTime)
{
    clock.running = false;
    clock.msSinceBeat = 200.0;
    queue.requestReverseOn (beat, 0.0, 0.0, &clock);
    queue.schedule (&clock, countdown);
    queue.requestJump (beat, 42.0, 0.0, &clock);
    queue.schedule (nullptr, countdown); // the request's own clock
    EXPECT_EQ (target.calls(), (std::vector<std::string> { "reverse on", "jump 42.000 late 0.000" }));
    EXPECT_FALSE (countdown.isRunning());
}

TEST_F (QueueFixture, TheBeatOffsetMovesTheBoundariesAndARepeatedRequestIsNoChange)
{
    clock.msSinceBeat = 200.0;
    EXPECT_TRUE (queue.requestJump (beat, 1000.0, 0.0, &clock));
    EXPECT_FALSE (queue.requestJump (beat, 1000.0, 0.0, &clock));
    EXPECT_TRUE (queue.requestJump (beat, 1000.0, -195.0, &clock));
    EXPECT_TRUE (queue.requestJump (4, 1000.0, -195.0, &clock));
    EXPECT_TRUE (queue.requestReverseOn (4, 1000.0, -195.0, &clock));  // must wait now
    EXPECT_TRUE (queue.requestJump (4, 1000.0, -195.0, &clock));
    EXPECT_TRUE (queue.requestJump (4, 1000.5, -195.0, &clock));

    queue.requestJump (beat, 1000.0, -195.0, &clock);
    queue.schedule (&clock, countdown); // 5 ms after the offset beat
    EXPECT_EQ (target.calls(), (std::vector<std::string> { "jump 1000.000 late 5.000" }));

    queue.requestJump (beat, 1000.0, 0.0, &clock);
    queue.clear();
    queue.schedule (&clock, countdown);
    queue.performNow();
    EXPECT_EQ (target.calls().size(), 1u);
}

TEST (QuantizeCountdown, TwentyMsInBlocksOf5Point8EndsInTheFourthBlockAt2Point6)
{
    bool flag = true;
    QuantizeCountdown countdown (&flag);
    countdown.setSampleRate (44100.0);
    EXPECT_FALSE (countdown.isRunning());
    countdown.start (20.0);
    EXPECT_FALSE (flag);
    EXPECT_TRUE (countdown.isRunning());

    int expiredIn = 0;
    double offset = 0.0;
    for (int b = 1; b <= 6 && expiredIn == 0; ++b)
    {
        double block = 5.8;
        if (countdown.consume (block))
        {
            expiredIn = b;
            offset = block;
        }
        else
            EXPECT_DOUBLE_EQ (block, 5.8);
    }
    EXPECT_EQ (expiredIn, 4);
    EXPECT_NEAR (offset, 2.6, 1e-9);
    EXPECT_FALSE (countdown.isRunning());

    double block = 5.8;
    EXPECT_FALSE (countdown.consume (block));
}

TEST (QuantizeCountdown, AnEndWithinOneSampleOfTheBlockEndFallsInThisBlock)
{
    QuantizeCountdown countdown;
    countdown.setSampleRate (1000.0); // one sample = 1 ms
    countdown.start (10.9);
    double block = 10.0;
    ASSERT_TRUE (countdown.consume (block));
    EXPECT_DOUBLE_EQ (block, 10.0);

    countdown.start (11.1);
    block = 10.0;
    EXPECT_FALSE (countdown.consume (block));
    EXPECT_NEAR (countdown.getRemainingMs(), 1.1, 1e-9);

    countdown.start (5.0);
    countdown.cancel();
    EXPECT_FALSE (countdown.consume (block));

    countdown.start (5.0);
    countdown.setSampleRate (48000.0);
    EXPECT_FALSE (countdown.isRunning());
}

TEST (WindowedAverage, KeepsOneWindowOfBlocksAndReadsTinyMeansAsZero)
{
    WindowedAverage average (100);
    average.configure (44100.0, 441);
    EXPECT_EQ (average.getWindowSamples(), 4410);

    for (int i = 1; i <= 30; ++i)
        average.push (i, 441);
    EXPECT_EQ (average.count(), 10);               // 10 × 441 = 4410 samples
    EXPECT_DOUBLE_EQ (average.mean(), 25.5);        // 21 … 30

    // A plain mean: a long block counts as one value.
    average.clear();
    average.push (1.0, 4000);
    EXPECT_DOUBLE_EQ (average.push (3.0, 500), 2.0);
    EXPECT_DOUBLE_EQ (average.push (5.0, 10), 4.0); // 4500 samples held: the first gives way

    average.clear();
    EXPECT_EQ (average.push (0.00005, 441), 0.0);
    EXPECT_DOUBLE_EQ (average.push (0.00035, 441), 0.0002);
    EXPECT_EQ (average.push (-0.00025, 441), 0.0); // mean 0.00005
}

TEST (WindowedAverage, ManyTinyPiecesNeverOutgrowTheRoomMadeForThem)
{
    WindowedAverage average (100);
    average.configure (44100.0, 4410); // room for (2 + 1) × 2 = 6 pieces
    for (int i = 0; i < 50; ++i)
        average.push (i, 1);
    EXPECT_EQ (average.count(), 6);
    EXPECT_DOUBLE_EQ (average.mean(), 46.5); // 44 … 49
}

TEST (SimplePredictor, SmallStepsPassAndLargeJumpsArePulledBack)
{
    SimplePredictor p (0.1, 0.2);
    EXPECT_NEAR (p.predict (0.01), 0.01, 1e-5);
    p.reset (0.0);
    EXPECT_NEAR (p.predict (100.0), 90.0, 1e-6);
    EXPECT_EQ (p.getState(), 100.0); // the raw input, not the smoothed one
    EXPECT_NEAR (p.predict (100.0), 100.0, 1e-12);
}

TEST (PositionFollower, CatchUpSpeedReachesTheMovedTargetInOneBlockWithinLimits)
{
    PositionFollower f;
    f.setRange (0.0, 60000.0);
    f.start (1000.0, 1, 2);
    EXPECT_TRUE (f.isFollowing (1, 2));
    EXPECT_FALSE (f.isFollowing (1, 3));

    f.addOffset (5.0);
    f.addOffset (5.0);
    EXPECT_DOUBLE_EQ (f.catchUpSpeed (1000.0, 5.0), 2.0);
    EXPECT_DOUBLE_EQ (f.getTarget(), 1010.0);
    EXPECT_DOUBLE_EQ (f.catchUpSpeed (1000.0, 5.0), 2.0); // the offset was used up

    EXPECT_DOUBLE_EQ (f.catchUpSpeed (1010.02, 5.0), 0.0); // within a sample
    EXPECT_LT (f.catchUpSpeed (1010.03, 5.0), 0.0);
    EXPECT_DOUBLE_EQ (f.catchUpSpeed (0.0, 5.0), 20.0);
    f.setTarget (0.0);
    EXPECT_DOUBLE_EQ (f.catchUpSpeed (1000.0, 5.0), -20.0);

    f.addOffset (-500.0); // never before the range
    f.catchUpSpeed (0.0, 5.0);
    EXPECT_DOUBLE_EQ (f.getTarget(), 0.0);
    f.setTarget (59990.0);
    f.addOffset (500.0);
    f.catchUpSpeed (0.0, 5.0);
    EXPECT_DOUBLE_EQ (f.getTarget(), 60000.0);

    f.stop();
    EXPECT_FALSE (f.isFollowing (1, 2));
    EXPECT_EQ (f.getTarget(), 0.0);
}

TEST (IntervalTicker, TicksOncePerIntervalOfPlayedTimeAndNeverWithoutARate)
{
    IntervalTicker ticker (100.0);
    EXPECT_FALSE (ticker.tick (1000000));
    ticker.setSampleRate (48000.0);
    std::vector<int> at;
    for (int block = 1; block <= 100; ++block) // 100 blocks of 10 ms
        if (ticker.tick (480))
            at.push_back (block);
    EXPECT_EQ (at, (std::vector<int> { 10, 20, 30, 40, 50, 60, 70, 80, 90, 100 }));

    // A long block makes one tick, and the next interval counts from it.
    EXPECT_TRUE (ticker.tick (48000));
    EXPECT_FALSE (ticker.tick (4320));
    EXPECT_TRUE (ticker.tick (480));
}

} // namespace
