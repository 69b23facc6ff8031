#include "velqa/engine/player/TempoTapper.h"

#include "support/FakeTimerSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using velqa::TempoTapper;

namespace
{
/** Writes down every step the tapper announces, with the fake clock's time. */
struct Recorder final : velqa::TempoTapperListener
{
    explicit Recorder (zindo::test::FakeTimerSource& c) : clock (c) {}

    void tapCounted (TempoTapper*) override { log ("counted"); }
    void tapperReset (TempoTapper*) override { log ("reset"); }
    void tempoValidated (TempoTapper*, double bpm) override
    {
        validatedTempo = bpm;
        log ("validated");
    }
    void tempoTapped (TempoTapper*, double bpm) override
    {
        tapped.push_back (bpm);
        log ("tapped");
    }
    void tapBeat (TempoTapper*) override { ++beats; }
    void tapError (TempoTapper*) override { log ("error"); }
    void tempoValidating (TempoTapper*) override { log ("validating"); }
    void tempoAccepted (TempoTapper*) override { log ("accepted"); }
    void tempoDiscarded (TempoTapper*) override { log ("discarded"); }

    void log (const char* what) { events.push_back ({what, clock.now}); }

    bool saw (const std::string& what) const
    {
        for (const auto& e : events)
            if (e.what == what)
                return true;
        return false;
    }

    double lastAt (const std::string& what) const
    {
        double at = -1.0;
        for (const auto& e : events)
            if (e.what == what)
                at = e.at;
        return at;
    }

    struct Event
    {
        std::string what;
        double at;
    };

    zindo::test::FakeTimerSource& clock;
    std::vector<Event> events;
    std::vector<double> tapped;
    double validatedTempo = 0.0;
    int beats = 0;
};

class Tapper : public ::testing::Test
{
protected:
    Tapper() { tapper.addListener (&heard); }
    ~Tapper() override { tapper.removeListener (&heard); }

    /** Taps at these times in ms after the test's start, moving the clock (and its timers) on. */
    void tapAt (std::initializer_list<double> times)
    {
        for (double t : times)
        {
            clock.advance (start + t - clock.now);
            tapper.tap();
        }
    }

    void waitUntil (double t) { clock.advance (start + t - clock.now); }

    zindo::test::FakeTimerSource clock;
    const double start = clock.now;
    TempoTapper tapper;
    Recorder heard{clock};
};
} // namespace

TEST_F (Tapper, FourTapsHalfASecondApartGive120BpmAndAHalfSecondBeat)
{
    EXPECT_EQ (tapper.getForgetInterval(), 1240) << "four beats at 999 BPM plus a second";

    tapAt ({0.0, 500.0, 1000.0});
    EXPECT_EQ (tapper.getStateId(), TempoTapper::starting);
    EXPECT_TRUE (heard.tapped.empty()) << "no estimate before the fourth tap";

    tapAt ({1500.0});
    EXPECT_EQ (tapper.getStateId(), TempoTapper::tapping);
    ASSERT_EQ (heard.tapped.size(), 1u);
    EXPECT_DOUBLE_EQ (heard.tapped[0], 120.0);
    EXPECT_EQ (tapper.getBeatPeriod(), 500);

    const int beatsBefore = heard.beats;
    waitUntil (2499.0);
    EXPECT_EQ (heard.beats, beatsBefore + 1) << "the beat timer ticks at the tapped tempo";

    // A later tap refines the mean over the whole sequence: 4 intervals in 1900 ms.
    tapAt ({1900.0});
    ASSERT_EQ (heard.tapped.size(), 2u);
    EXPECT_DOUBLE_EQ (heard.tapped[1], 60000.0 * 4 / 1900.0);
    EXPECT_EQ (tapper.getBeatPeriod(), 475);
    EXPECT_EQ (tapper.getTappedTempo(), 0.0) << "nothing is validated while tapping";
}

TEST_F (Tapper, EveryTapAfterTheFirstIsCountedUntilTheEstimateStarts)
{
    tapAt ({0.0, 400.0, 800.0, 1200.0, 1500.0});
    int counted = 0;
    for (const auto& e : heard.events)
        counted += e.what == "counted";
    EXPECT_EQ (counted, 3) << "the second, third and fourth taps";
    EXPECT_EQ (heard.beats, 5) << "every tap blinks";
}

TEST_F (Tapper, ThreeTapsAndSilenceRestOneForgetIntervalAfterTheLastTap)
{
    tapAt ({0.0, 500.0, 1000.0});
    heard.events.clear();

    waitUntil (1000.0 + 1239.0);
    EXPECT_EQ (tapper.getStateId(), TempoTapper::starting);
    waitUntil (1000.0 + 1240.0);
    EXPECT_EQ (tapper.getStateId(), TempoTapper::resting);
    EXPECT_DOUBLE_EQ (heard.lastAt ("reset"), start + 2240.0);
    EXPECT_FALSE (heard.saw ("tapped"));
    EXPECT_EQ (tapper.getTapCount(), 0);
}

TEST_F (Tapper, AcceptedTempoIsValidatedAndTheTapperRestsAMillisecondLater)
{
    tapAt ({0.0, 500.0, 1000.0, 1500.0});
    waitUntil (1500.0 + 1240.0);
    EXPECT_EQ (tapper.getStateId(), TempoTapper::validating);
    EXPECT_TRUE (heard.saw ("validating"));
    EXPECT_NE (tapper.getBeatPeriod(), 0) << "the beat keeps ticking while the tempo waits";

    tapper.accept();
    EXPECT_EQ (tapper.getStateId(), TempoTapper::validated);
    EXPECT_DOUBLE_EQ (heard.validatedTempo, 120.0);
    EXPECT_DOUBLE_EQ (tapper.getTappedTempo(), 120.0);
    EXPECT_TRUE (heard.saw ("accepted"));
    EXPECT_EQ (tapper.getBeatPeriod(), 0);

    waitUntil (1500.0 + 1240.0 + 1.0);
    EXPECT_EQ (tapper.getStateId(), TempoTapper::resting);
    EXPECT_EQ (tapper.getTappedTempo(), 0.0);
}

TEST_F (Tapper, WithoutAcceptTheTempoIsDiscardedAfterFiveSeconds)
{
    tapAt ({0.0, 500.0, 1000.0, 1500.0});
    const double validatingAt = 1500.0 + 1240.0;
    waitUntil (validatingAt + 4999.0);
    EXPECT_FALSE (heard.saw ("discarded"));
    waitUntil (validatingAt + 5000.0);
    EXPECT_DOUBLE_EQ (heard.lastAt ("discarded"), start + validatingAt + 5000.0);
    EXPECT_FALSE (heard.saw ("validated"));
    EXPECT_EQ (heard.validatedTempo, 0.0);
    waitUntil (validatingAt + 5001.0);
    EXPECT_EQ (tapper.getStateId(), TempoTapper::resting);
}

TEST_F (Tapper, RejectDuringValidationDiscardsAtOnce)
{
    tapAt ({0.0, 500.0, 1000.0, 1500.0});
    waitUntil (1500.0 + 1240.0);
    tapper.reject();
    EXPECT_EQ (tapper.getStateId(), TempoTapper::discarded);
    EXPECT_FALSE (heard.saw ("validated"));
}

TEST_F (Tapper, ATapDuringValidationStartsOverWithoutCountingThatTap)
{
    tapAt ({0.0, 500.0, 1000.0, 1500.0});
    waitUntil (1500.0 + 1240.0);
    heard.events.clear();

    tapAt ({3000.0});
    EXPECT_EQ (tapper.getStateId(), TempoTapper::starting);
    EXPECT_EQ (tapper.getTapCount(), 0);
    EXPECT_TRUE (heard.saw ("reset"));
    EXPECT_EQ (tapper.getBeatPeriod(), 0);

    // The old sequence is gone: the next four taps alone make the estimate.
    tapAt ({3100.0, 3400.0, 3700.0});
    EXPECT_TRUE (heard.tapped.size() == 1) << "no new estimate before the fourth counted tap";
    tapAt ({4000.0});
    ASSERT_EQ (heard.tapped.size(), 2u);
    EXPECT_DOUBLE_EQ (heard.tapped[1], 200.0);
    EXPECT_EQ (tapper.getStateId(), TempoTapper::tapping);
}

TEST_F (Tapper, TapsFasterThanTheRangeAreAnErrorThatIgnoresTapsAndThenRests)
{
    tapAt ({0.0, 50.0, 100.0, 150.0});
    EXPECT_EQ (tapper.getStateId(), TempoTapper::error);
    EXPECT_TRUE (heard.saw ("error"));
    EXPECT_TRUE (heard.tapped.empty());
    EXPECT_EQ (tapper.getBeatPeriod(), 0);

    tapAt ({300.0, 400.0});
    EXPECT_EQ (tapper.getStateId(), TempoTapper::error) << "taps in the error state are ignored";

    // An error at the fourth tap lasts a whole forget interval, not the error's own second.
    waitUntil (150.0 + 1239.0);
    EXPECT_EQ (tapper.getStateId(), TempoTapper::error);
    waitUntil (150.0 + 1240.0);
    EXPECT_EQ (tapper.getStateId(), TempoTapper::resting);
}

TEST_F (Tapper, TapsInOneMillisecondAreAnInfiniteTempoNotACrash)
{
    tapAt ({0.0, 0.0, 0.0, 0.0});
    EXPECT_TRUE (std::isinf (tapper.getSequenceTempo()));
    EXPECT_EQ (tapper.getStateId(), TempoTapper::error);
}

TEST_F (Tapper, ASlowerTempoThanTheRangeIsAnErrorThatLastsOneSecondWhenItComesLater)
{
    tapper.setTempoRange (80.0, 160.0);
    EXPECT_EQ (tapper.getForgetInterval(), 2500) << "four beats at 160 BPM plus a second";
    tapAt ({0.0, 500.0, 1000.0, 1500.0});
    EXPECT_EQ (tapper.getStateId(), TempoTapper::tapping);

    // A slow tap drags the mean below 80 BPM: 4 intervals in 3200 ms is 75 BPM.
    tapAt ({3200.0});
    EXPECT_EQ (tapper.getStateId(), TempoTapper::error);
    EXPECT_EQ (tapper.getBeatPeriod(), 0) << "the last estimate's beat stops";
    const int beats = heard.beats;
    waitUntil (4199.0);
    EXPECT_EQ (heard.beats, beats);
    EXPECT_EQ (tapper.getStateId(), TempoTapper::error);
    waitUntil (4200.0);
    EXPECT_EQ (tapper.getStateId(), TempoTapper::resting);
}

TEST_F (Tapper, RangeBoundsAreInclusive)
{
    for (const double lo : {80.0, 120.0})
    {
        tapper.reject();
        tapper.setTempoRange (lo, lo + 40.0);
        const double t0 = clock.now - start + 10.0;
        tapAt ({t0, t0 + 500.0, t0 + 1000.0, t0 + 1500.0});
        EXPECT_EQ (tapper.getStateId(), TempoTapper::tapping) << "120 BPM within " << lo << ".." << lo + 40.0;
    }
}

TEST_F (Tapper, AMoveOfOneBpmOrMoreInTheRangeDropsTheSequence)
{
    struct Case
    {
        double lo, hi;
        bool resets;
    };
    // After (80, 160): the bounds that move by less than 1 BPM keep the sequence.
    const Case cases[] = {{80.5, 160.5, false}, {80.0, 160.99, false}, {81.0, 160.0, true}, {80.0, 159.0, true},
                          {79.0, 160.0, true}};
    for (const auto& c : cases)
    {
        tapper.reject();
        tapper.setTempoRange (80.0, 160.0);
        tapAt ({clock.now - start + 10.0, clock.now - start + 510.0});
        ASSERT_EQ (tapper.getTapCount(), 2);

        tapper.setTempoRange (c.lo, c.hi);
        EXPECT_EQ (tapper.getStateId(), c.resets ? TempoTapper::resting : TempoTapper::starting) << c.lo << ".." << c.hi;
        EXPECT_EQ (tapper.getTapCount(), c.resets ? 0 : 2) << c.lo << ".." << c.hi;
        EXPECT_DOUBLE_EQ (tapper.getMinimumTempo(), c.lo);
        EXPECT_DOUBLE_EQ (tapper.getMaximumTempo(), c.hi);
    }
}

TEST_F (Tapper, SetTempoRangeFromTheInitialRangeResetsASequence)
{
    tapAt ({0.0, 500.0});
    tapper.setTempoRange (80.0, 160.0);
    EXPECT_EQ (tapper.getStateId(), TempoTapper::resting);
    EXPECT_EQ (tapper.getTapCount(), 0);
}

TEST_F (Tapper, RejectWhileTappingRestsAtOnceAndAcceptOutsideValidationDoesNothing)
{
    tapAt ({0.0, 500.0, 1000.0, 1500.0});
    tapper.accept();
    EXPECT_EQ (tapper.getStateId(), TempoTapper::tapping);
    EXPECT_FALSE (heard.saw ("validated"));

    heard.events.clear();
    tapper.reject();
    EXPECT_EQ (tapper.getStateId(), TempoTapper::resting);
    EXPECT_TRUE (heard.saw ("reset"));
    EXPECT_EQ (tapper.getTapCount(), 0);
    EXPECT_EQ (tapper.getBeatPeriod(), 0);

    // Nothing left running: no timeout moves it later.
    waitUntil (20000.0);
    EXPECT_EQ (tapper.getStateId(), TempoTapper::resting);
    EXPECT_FALSE (heard.saw ("validating"));
}

TEST_F (Tapper, AnAcceptedTempoIsNotKeptForTheNextSequence)
{
    tapAt ({0.0, 500.0, 1000.0, 1500.0});
    waitUntil (1500.0 + 1240.0);
    tapper.accept();
    waitUntil (3000.0);

    // The acceptance of the last sequence does not validate this one.
    tapAt ({4000.0, 4500.0, 5000.0, 5500.0});
    waitUntil (5500.0 + 1240.0 + 5000.0);
    EXPECT_TRUE (heard.saw ("discarded"));
}

TEST_F (Tapper, KeepingOnTappingKeepsTheSequenceOpen)
{
    tapAt ({0.0, 500.0, 1000.0, 1500.0, 2000.0, 2500.0, 3000.0});
    waitUntil (3000.0 + 1239.0);
    EXPECT_EQ (tapper.getStateId(), TempoTapper::tapping) << "each tap restarts the forget interval";
    waitUntil (3000.0 + 1240.0);
    EXPECT_EQ (tapper.getStateId(), TempoTapper::validating);
}

TEST_F (Tapper, AfterAResetTheBeatStopsBlinking)
{
    tapAt ({0.0, 500.0, 1000.0, 1500.0});
    tapper.reject();
    const int beats = heard.beats;
    waitUntil (5000.0);
    EXPECT_EQ (heard.beats, beats);
}

TEST_F (Tapper, AnEstimateThatARangeMoveLeftOutsideIsNotOfferedForValidation)
{
    tapper.setTempoRange (80.0, 160.5);
    tapAt ({0.0, 375.0, 750.0, 1125.0});
    ASSERT_EQ (tapper.getStateId(), TempoTapper::tapping);
    ASSERT_DOUBLE_EQ (heard.tapped.back(), 160.0);

    // A speed change narrows the range by less than 1 BPM: the sequence stays, the tempo is out.
    tapper.setTempoRange (80.0, 159.9);
    ASSERT_EQ (tapper.getStateId(), TempoTapper::tapping);
    waitUntil (1125.0 + tapper.getForgetInterval());
    EXPECT_EQ (tapper.getStateId(), TempoTapper::error);
    EXPECT_FALSE (heard.saw ("validating"));
}

TEST_F (Tapper, ARangeWithoutAPositiveTempoForgetsAfterOneSecond)
{
    tapper.setTempoRange (-10.0, 0.0);
    EXPECT_EQ (tapper.getForgetInterval(), 1000);
    tapper.setTempoRange (0.0, 1.0e-300);
    EXPECT_GT (tapper.getForgetInterval(), 1000);
}
