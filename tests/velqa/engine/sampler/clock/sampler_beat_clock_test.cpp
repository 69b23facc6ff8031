#include "velqa/engine/sampler/SamplerBeatClock.h"

#include <gtest/gtest.h>

#include <vector>

using velqa::BeatClock;
using velqa::SamplerBeatClock;

namespace
{
constexpr double rate = 44100.0;

/** Sets a clock going at 120 BPM (500 ms beats, 8000 ms cycle) from a position. */
void runFrom (SamplerBeatClock& clock, double positionMs)
{
    clock.setSampleRate (rate);
    clock.setTempo (120.0, false);
    clock.start (positionMs);
}

/** Another kind of clock, with a reference tempo that differs from its grid tempo. */
struct OtherClock final : BeatClock
{
    double getPreviousGridDistance (int, double) const ZINDO_REALTIME override { return previous; }
    double getNextGridDistance (int, double) const ZINDO_REALTIME override { return 0.0; }
    double getNearestGridDistance (int, double) const ZINDO_REALTIME override { return previous; }
    double getBpm (bool reference) const ZINDO_REALTIME override { return reference ? 130.0 : 65.0; }
    bool isRunning() const ZINDO_REALTIME override { return running; }
    bool isSyncSource() const ZINDO_REALTIME override { return hasTempo; }

    double previous = 0.0;
    bool running = true;
    bool hasTempo = true;
};

struct Heard final : velqa::BeatClockListener
{
    void tempoChanged (BeatClock*, int owner) override { tempi.push_back (owner); }
    void positionChanged (BeatClock*, int owner, double a, double) override
    {
        owners.push_back (owner);
        positions.push_back (a);
    }
    std::vector<int> tempi, owners;
    std::vector<double> positions;
};
} // namespace

TEST (SamplerBeatClock, StoppedOrWithoutTempoEveryDistanceIsZero)
{
    SamplerBeatClock stopped;
    SamplerBeatClock noTempo;
    noTempo.setTempo (120.0, false);
    noTempo.start (1300.0);
    noTempo.setTempo (0.0, false);
    EXPECT_EQ (noTempo.getCycleLength(), 0.0);
    EXPECT_EQ (noTempo.getBeatLength(), 0.0);

    for (int r : {0, 1, 2, 3, 4, 5, 6, 8})
        for (double offset : {0.0, 120.0})
        {
            EXPECT_EQ (stopped.getPreviousGridDistance (r, offset), 0.0) << r;
            EXPECT_EQ (stopped.getNextGridDistance (r, offset), 0.0) << r;
            EXPECT_EQ (stopped.getNearestGridDistance (r, offset), 0.0) << r;
            EXPECT_EQ (noTempo.getPreviousGridDistance (r, offset), 0.0) << r;
            EXPECT_EQ (noTempo.getNextGridDistance (r, offset), 0.0) << r;
            EXPECT_EQ (noTempo.getNearestGridDistance (r, offset), 0.0) << r;
        }

    noTempo.advance (44100);
    EXPECT_DOUBLE_EQ (noTempo.getPositionMs(), 1300.0) << "no cycle to move in";
}

TEST (SamplerBeatClock, ATempoChangeKeepsTheFractionOfTheCycle)
{
    SamplerBeatClock clock;
    EXPECT_DOUBLE_EQ (clock.getCycleLength(), 8000.0);
    EXPECT_DOUBLE_EQ (clock.getBeatLength(), 500.0);
    clock.start (4000.0);

    clock.setTempo (60.0, false);
    EXPECT_DOUBLE_EQ (clock.getCycleLength(), 16000.0);
    EXPECT_DOUBLE_EQ (clock.getBeatLength(), 1000.0);
    EXPECT_DOUBLE_EQ (clock.getPositionMs(), 8000.0);
    EXPECT_DOUBLE_EQ (clock.getBpm (false), 60.0);
    EXPECT_DOUBLE_EQ (clock.getBpm (true), 60.0);

    // The tempo editor's change keeps the reference.
    clock.setTempo (90.0, true);
    EXPECT_DOUBLE_EQ (clock.getBpm (false), 90.0);
    EXPECT_DOUBLE_EQ (clock.getBpm (true), 60.0);
    EXPECT_NEAR (clock.getPositionMs(), 8000.0 * 60.0 / 90.0, 1.0e-9);
}

TEST (SamplerBeatClock, GridDistancesForEveryResolution)
{
    // 1300 ms is 2.6 beats into the cycle.
    SamplerBeatClock clock;
    runFrom (clock, 1300.0);
    const struct
    {
        int resolution;
        double previous, next, nearest;
    } cases[] = {
        {0, -50.0, 12.5, 12.5},      // eighths of 62.5 ms
        {1, -50.0, 75.0, -50.0},     // quarters of 125 ms
        {2, -50.0, 200.0, -50.0},    // halves
        {3, -300.0, 200.0, 200.0},   // beats
        {4, -300.0, 700.0, -300.0},  // two beats
        {5, -1300.0, 700.0, 700.0},  // bars
        {6, -1300.0, 6700.0, -1300.0}, // the cycle
        {8, -300.0, 200.0, 200.0},   // not quantised: beats
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (clock.getPreviousGridDistance (c.resolution, 0.0), c.previous, 1.0e-9) << c.resolution;
        EXPECT_NEAR (clock.getNextGridDistance (c.resolution, 0.0), c.next, 1.0e-9) << c.resolution;
        EXPECT_NEAR (clock.getNearestGridDistance (c.resolution, 0.0), c.nearest, 1.0e-9) << c.resolution;
    }
}

TEST (SamplerBeatClock, AnOffsetMovesTheGridAndDistancesWrapAroundTheCycle)
{
    SamplerBeatClock clock;
    runFrom (clock, 1300.0);
    EXPECT_NEAR (clock.getPreviousGridDistance (3, 100.0), -400.0, 1.0e-9) << "the grid moved 100 ms earlier";
    EXPECT_NEAR (clock.getNextGridDistance (3, 100.0), 100.0, 1.0e-9);
    EXPECT_NEAR (clock.getPreviousGridDistance (3, -250.0), -50.0, 1.0e-9);
    EXPECT_NEAR (clock.getNextGridDistance (3, 250.0), 450.0, 1.0e-9) << "the grid point passed: one unit on";
    EXPECT_NEAR (clock.getNextGridDistance (3, -600.0), 300.0, 1.0e-9) << "not two units ahead";

    SamplerBeatClock nearEnd;
    runFrom (nearEnd, 7900.0);
    EXPECT_NEAR (nearEnd.getNextGridDistance (5, 0.0), 100.0, 1.0e-9) << "the next bar is the cycle's start";
    EXPECT_NEAR (nearEnd.getNextGridDistance (6, 0.0), 100.0, 1.0e-9);
    SamplerBeatClock nearStart;
    runFrom (nearStart, 100.0);
    EXPECT_NEAR (nearStart.getPreviousGridDistance (3, -200.0), -400.0, 1.0e-9) << "the grid point moved past: one unit back";
}

TEST (SamplerBeatClock, APositionWithinAHundredthOfAMillisecondOfABeatIsOnIt)
{
    SamplerBeatClock after;
    runFrom (after, 1000.005);
    EXPECT_NEAR (after.getPreviousGridDistance (3, 0.0), -0.005, 1.0e-9);
    EXPECT_NEAR (after.getNearestGridDistance (3, 0.0), -0.005, 1.0e-9);
    SamplerBeatClock onBeat;
    runFrom (onBeat, 1000.0);
    for (int r : {3, 4})
    {
        EXPECT_EQ (onBeat.getPreviousGridDistance (r, 0.0), 0.0) << r;
        EXPECT_EQ (onBeat.getNextGridDistance (r, 0.0), 0.0) << r;
    }
        SamplerBeatClock before;
    runFrom (before, 999.995);
    EXPECT_NEAR (before.getNextGridDistance (3, 0.0), 0.005, 1.0e-9);
    EXPECT_NEAR (before.getPreviousGridDistance (3, 0.0), -499.995, 1.0e-9);
    SamplerBeatClock atStart;
    runFrom (atStart, 0.005);
    EXPECT_NEAR (atStart.getPreviousGridDistance (0, 0.0), -0.005, 1.0e-9);
    EXPECT_NEAR (atStart.getNextGridDistance (4, 0.0), 999.995, 1.0e-9);
}

TEST (SamplerBeatClock, AdvanceMovesARunningClockAndWrapsAtTheCycle)
{
    SamplerBeatClock clock;
    runFrom (clock, 7900.0);
    clock.advance (4410);
    EXPECT_NEAR (clock.getPositionMs(), 8000.0 - 8000.0, 1.0e-9) << "100 ms on, at the wrap";
    clock.advance (44100);
    EXPECT_NEAR (clock.getPositionMs(), 1000.0, 1.0e-9);

    clock.setSampleRate (48000.0);
    clock.advance (480);
    EXPECT_NEAR (clock.getPositionMs(), 1010.0, 1.0e-9);
    clock.setSampleRate (0.0);
    EXPECT_DOUBLE_EQ (clock.getSampleRate(), 48000.0) << "no rate that is not positive";

    clock.stop();
    EXPECT_FALSE (clock.isRunning());
    EXPECT_EQ (clock.getPositionMs(), 0.0);
    clock.advance (44100);
    EXPECT_EQ (clock.getPositionMs(), 0.0) << "a stopped clock stands";
}

TEST (SamplerBeatClock, StartingAtThePositionItHasAsksForNoRestart)
{
    SamplerBeatClock clock;
    clock.start (0.0);
    EXPECT_TRUE (clock.isRunning());
    EXPECT_FALSE (clock.takeRestartFlag());

    clock.start (250.0);
    EXPECT_TRUE (clock.takeRestartFlag());
    EXPECT_FALSE (clock.takeRestartFlag()) << "taken once";
    EXPECT_DOUBLE_EQ (clock.getPositionMs(), 250.0);
    clock.start (250.0);
    EXPECT_FALSE (clock.takeRestartFlag());
}

TEST (SamplerBeatClock, ChangesAreToldOnceEachWithTheOwnerGiven)
{
    SamplerBeatClock clock (BeatClock::secondSamplerOwner);
    Heard heard;
    clock.addListener (&heard);

    EXPECT_TRUE (clock.notifyPositionIfChanged (32)) << "a new clock has a position to tell";
    EXPECT_FALSE (clock.notifyPositionIfChanged (32));
    EXPECT_FALSE (clock.notifyTempoIfChanged (32));

    clock.setTempo (120.0, false);
    EXPECT_FALSE (clock.notifyTempoIfChanged (32)) << "the same tempo is no change";
    clock.setTempo (128.0, true);
    clock.setTempo (126.0, true);
    EXPECT_TRUE (clock.notifyTempoIfChanged (32));
    EXPECT_FALSE (clock.notifyTempoIfChanged (32));

    clock.start (0.0);
    EXPECT_TRUE (clock.notifyTempoIfChanged (7)) << "every start announces the tempo";
    EXPECT_FALSE (clock.notifyPositionIfChanged (7)) << "started where it stood";
    clock.start (300.0);
    clock.advance (441);
    EXPECT_TRUE (clock.notifyPositionIfChanged (7));
    clock.stop();
    EXPECT_TRUE (clock.notifyPositionIfChanged (7)) << "stopping returns to 0";

    EXPECT_EQ (heard.tempi, std::vector<int> ({32, 7}));
    EXPECT_EQ (heard.owners, std::vector<int> ({32, 7, 7}));
    ASSERT_EQ (heard.positions.size(), 3u);
    EXPECT_NEAR (heard.positions[1], 310.0, 1.0e-9);
    EXPECT_EQ (heard.positions[2], 0.0);
    clock.removeListener (&heard);
}

TEST (SamplerBeatClock, SyncAlignsToTheOthersCycleBarOrBeat)
{
    // This clock: bar 2, beat 8, 300 ms into it. The other: 6700 ms, 700 ms into bar 3.
    SamplerBeatClock other;
    runFrom (other, 6700.0);
    const struct
    {
        int resolution;
        double expected;
    } cases[] = {
        {6, 6700.0},              // the other's place in its cycle
        {5, 2 * 2000.0 + 700.0},  // this clock's bar, the other's phase in the bar
        {3, 8 * 500.0 + 200.0},   // this clock's beat, the other's phase in the beat
    };
    for (const auto& c : cases)
    {
        SamplerBeatClock clock;
        runFrom (clock, 4300.0);
        clock.takeRestartFlag();
        EXPECT_TRUE (clock.syncTo (&other, false, c.resolution, true, true)) << c.resolution;
        EXPECT_NEAR (clock.getPositionMs(), c.expected, 1.0e-9) << c.resolution;
        EXPECT_TRUE (clock.takeRestartFlag()) << c.resolution;

        SamplerBeatClock quiet;
        runFrom (quiet, 4300.0);
        quiet.takeRestartFlag();
        EXPECT_FALSE (quiet.syncTo (&other, false, c.resolution, true, false));
        EXPECT_NEAR (quiet.getPositionMs(), c.expected, 1.0e-9) << "moved without a restart";
        EXPECT_FALSE (quiet.takeRestartFlag());
    }

    SamplerBeatClock eighths;
    runFrom (eighths, 4300.0);
    EXPECT_FALSE (eighths.syncTo (&other, false, 0, true, true));
    EXPECT_DOUBLE_EQ (eighths.getPositionMs(), 4300.0) << "other resolutions keep the position";

    SamplerBeatClock aligned;
    runFrom (aligned, 6700.0);
    aligned.takeRestartFlag();
    EXPECT_FALSE (aligned.syncTo (&other, false, 6, true, true)) << "already there";
    EXPECT_FALSE (aligned.takeRestartFlag());
}

TEST (SamplerBeatClock, SyncTakesTheTempoUnlessThisClockHasOneOfItsOwn)
{
    OtherClock other;
    SamplerBeatClock clock;
    EXPECT_FALSE (clock.syncTo (&other, true, 6, true, true)) << "tempo only";
    EXPECT_DOUBLE_EQ (clock.getBpm (false), 130.0) << "the tempo the reference flag asks for";
    EXPECT_DOUBLE_EQ (clock.getBpm (true), 130.0);
    EXPECT_FALSE (clock.isRunning()) << "tempo only: no start";

    clock.syncTo (&other, true, 6, false, true);
    EXPECT_DOUBLE_EQ (clock.getBpm (false), 65.0);

    clock.setTempo (100.0, true);
    clock.syncTo (&other, true, 6, true, true);
    EXPECT_DOUBLE_EQ (clock.getBpm (false), 100.0) << "an edited tempo stays";

    other.hasTempo = false;
    SamplerBeatClock fresh;
    EXPECT_FALSE (fresh.syncTo (&other, false, 6, true, true));
    EXPECT_DOUBLE_EQ (fresh.getBpm (false), 120.0) << "nothing from a clock without tempo";
    EXPECT_FALSE (fresh.syncTo (nullptr, false, 6, true, true));
}

TEST (SamplerBeatClock, SyncStartsWithARunningOtherAndWaitsForAStoppedOne)
{
    OtherClock other;
    other.previous = -1500.0;

    SamplerBeatClock clock;
    EXPECT_TRUE (clock.syncTo (&other, false, 6, true, true));
    EXPECT_TRUE (clock.isRunning());
    EXPECT_DOUBLE_EQ (clock.getPositionMs(), 1500.0 * 120.0 / 130.0 * 130.0 / 120.0);

    other.running = false;
    SamplerBeatClock running;
    runFrom (running, 400.0);
    EXPECT_FALSE (running.syncTo (&other, false, 6, true, true)) << "the running states differ";
    EXPECT_DOUBLE_EQ (running.getPositionMs(), 400.0 * 120.0 / 130.0);
    EXPECT_TRUE (running.isRunning()) << "a stopped other does not stop this clock";
}
