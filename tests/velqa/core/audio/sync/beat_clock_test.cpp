#include "support/TestDeck.h"

#include "velqa/core/audio/BeatClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using zindo::test::TestDeckClock;

TEST (BeatClock, UnitLengthsFollowTheGridTempo)
{
    TestDeckClock clock (120.0);
    const struct
    {
        int unit;
        double ms;
    } cases[] = {{0, 62.5},   {1, 125.0},  {2, 250.0}, {3, 500.0}, {4, 1000.0},
                 {5, 2000.0}, {6, 8000.0}, {7, 500.0}, {-1, 500.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (clock.getUnitLength (c.unit), c.ms) << "unit " << c.unit;

    // The playing tempo does not space the grid.
    clock.pitch = 1.5;
    EXPECT_DOUBLE_EQ (clock.getUnitLength (3), 500.0);
}

TEST (BeatClock, AnInvalidTempoGivesNoLength)
{
    for (double bpm : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 0.0, -120.0})
    {
        TestDeckClock clock (bpm);
        EXPECT_EQ (clock.getUnitLength (3), 0.0) << bpm;
    }
}

struct Recorder : velqa::BeatClockListener
{
    void tempoChanged (velqa::BeatClock*, int owner) override { calls += "t" + juce::String (owner) + " "; }
    void positionChanged (velqa::BeatClock*, int owner, double a, double b) override
    {
        calls += "p" + juce::String (owner) + ":" + juce::String (a) + "," + juce::String (b) + " ";
    }
    void referenceChanged (velqa::BeatClock*, int owner) override { calls += "r" + juce::String (owner) + " "; }
    juce::String calls;
};

TEST (BeatClock, NotificationsCarryTheOwnerAndReachListenersInOrder)
{
    TestDeckClock clock (120.0);
    Recorder first, second;
    clock.addListener (&first);
    clock.addListener (&second);
    clock.notifyTempoChanged (2);
    clock.notifyPositionChanged (2, 1.5, 3.0);
    clock.notifyReferenceChanged (16);
    EXPECT_EQ (first.calls, "t2 p2:1.5,3 r16 ");
    EXPECT_EQ (second.calls, first.calls);

    // The base clock follows nothing.
    struct Plain : TestDeckClock
    {
        using TestDeckClock::TestDeckClock;
        bool syncTo (velqa::BeatClock* r, bool t, int u, bool f, bool p) ZINDO_REALTIME override
        {
            return BeatClock::syncTo (r, t, u, f, p);
        }
    } plain (120.0);
    EXPECT_FALSE (plain.syncTo (&clock, false, 3, true, true));
    EXPECT_FALSE (plain.isReversed());
}

} // namespace
