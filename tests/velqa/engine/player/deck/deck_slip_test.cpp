// The deck's excursions from the track's course: the slip's shadow position and its reasons
// (reverse, loop, jump, the platter), the slip exit, stutter and the jog hold.
#include "DeckTesting.h"

#include "tracks/StraightBeatGrid.h"

#include <gtest/gtest.h>

namespace
{
using decktest::Deck;
using decktest::OfflineDeck;

constexpr double blockMs = 512 * 1000.0 / 44100.0;

int blocksFor (double ms)
{
    return static_cast<int> (std::lround (ms / blockMs));
}

/** A platter whose next record the test sets; it reports one while `present`. */
struct TestJog
{
    static bool read (void* self, Deck::JogRecord& record)
    {
        auto& jog = *static_cast<TestJog*> (self);
        if (! jog.present)
            return false;
        record = jog.record;
        jog.record.timeMs += jog.record.velocity * blockMs * jog.platterFactor;
        return true;
    }
    bool present = false;
    double platterFactor = 1.0; // how much faster the platter turns than its velocity says
    Deck::JogRecord record;
};

struct DeckSlip : ::testing::Test
{
    DeckSlip()
    {
        track = decktest::writeWav (temp.folder.getChildFile ("slip.wav"), 20.0, [] (juce::int64) { return 0.5f; }, 4000.0);
    }

    /** Playing forward at normal speed (no stretcher in the way) from the position. */
    void playFrom (OfflineDeck& d, double ms)
    {
        d.load (decktest::openInMemory (track));
        d.set (Deck::pitchModeParam, 0.0f);
        d.deck.seek (ms);
        d.deck.setStartImmediately();
        d.play();
        d.render();
        d.render();
    }

    void run (OfflineDeck& d, double ms)
    {
        for (int i = blocksFor (ms); i > 0; --i)
            d.render();
    }

    bool slipRunning (OfflineDeck& d) { return d.get (Deck::slipIsRunningParam) >= 0.5f; }

    decktest::TempFolder temp;
    juce::File track;
};

TEST_F (DeckSlip, AReverseWithSlipModeOnReturnsToWhereTheTrackWouldHaveBeen)
{
    struct Case
    {
        const char* what;
        float slipMode;
        double expected;
    };
    const Case cases[] = {
        { "slip mode on: the shadow ran on", 1.0f, 12000.0 },
        { "slip mode off: the deck stays where reverse took it", 0.0f, 8000.0 },
    };
    for (const auto& c : cases)
    {
        OfflineDeck d;
        d.set (Deck::slipModeParam, c.slipMode);
        playFrom (d, 10000.0);
        const double start = d.deck.getPosition();

        d.set (Deck::reverseModeParam, 1.0f);
        run (d, 2000.0);
        EXPECT_EQ (slipRunning (d), c.slipMode >= 0.5f) << c.what;
        EXPECT_NEAR (d.deck.getPosition(), start - 2000.0, 2 * blockMs) << c.what;
        if (slipRunning (d))
        {
            EXPECT_NEAR (d.deck.getSlipPosition(), start + 2000.0, 2 * blockMs) << "the shadow runs forward";
        }

        d.set (Deck::reverseModeParam, 0.0f);
        d.render();
        EXPECT_FALSE (slipRunning (d)) << c.what;
        EXPECT_NEAR (d.deck.getPosition(), c.expected - 10000.0 + start, 3 * blockMs) << c.what;
        EXPECT_EQ (d.get (Deck::playbackStateParam), 0.0f) << c.what << ": still playing";
    }
}

TEST_F (DeckSlip, TwoReasonsKeepTheSlipUntilBothEnd)
{
    OfflineDeck d;
    playFrom (d, 10000.0);
    const double start = d.deck.getPosition();

    // A loop ahead of the deck: engaging it starts the loop slip, and the deck plays into it.
    velqa::LoopCommand loop;
    loop.start = 10500.0;
    loop.length = 1000.0;
    loop.activate = true;
    d.deck.setLoopCommand (loop);
    d.render();
    EXPECT_TRUE (d.deck.isSlipReasonRaised (Deck::slipLoop));
    run (d, 1000.0);

    d.set (Deck::reverseModeParam, 1.0f);
    run (d, 300.0);
    EXPECT_EQ (d.deck.getSlipReasonCount(), 2);

    d.set (Deck::reverseModeParam, 0.0f);
    d.render();
    const double inLoop = d.deck.getPosition();
    EXPECT_TRUE (slipRunning (d)) << "the loop still holds the slip";
    EXPECT_TRUE (d.deck.isInsideLoop()) << "and the deck stays in it";
    run (d, 400.0);

    // The shadow ran on through all of it, straight past the loop.
    const double played = d.deck.getSlipPosition() - start;
    EXPECT_GT (played, 1700.0);
    loop.activate = false;
    d.deck.setLoopCommand (loop);
    d.render();
    EXPECT_FALSE (slipRunning (d));
    EXPECT_NEAR (d.deck.getPosition(), start + played + blockMs, 2 * blockMs);
    EXPECT_GT (d.deck.getPosition(), inLoop + 500.0);
}

TEST_F (DeckSlip, AShadowInsideALoopOfItsOwnGoesRoundTheLoop)
{
    // A loop the deck already plays in, not engaged by the slip: the shadow stays in it too.
    OfflineDeck d;
    playFrom (d, 10000.0);
    auto* media = d.deck.getCurrentMedia();
    media->setLoopRegion (10000.0, 300.0);
    media->enableLoop();
    run (d, 100.0);
    const double origin = d.deck.getPosition();

    d.set (Deck::reverseModeParam, 1.0f);
    d.render();
    ASSERT_TRUE (slipRunning (d));
    EXPECT_FALSE (d.deck.isSlipReasonRaised (Deck::slipLoop));
    run (d, 500.0);
    const double elapsed = (blocksFor (500.0) + 1) * blockMs;
    const double shadow = 10000.0 + std::fmod (origin + elapsed - 10000.0, 300.0);
    EXPECT_NEAR (d.deck.getSlipPosition(), shadow, 2 * blockMs);

    d.set (Deck::reverseModeParam, 0.0f);
    d.render();
    EXPECT_FALSE (slipRunning (d));
    EXPECT_NEAR (d.deck.getPosition(), shadow + blockMs, 3 * blockMs);
    EXPECT_TRUE (d.deck.isInsideLoop());
}

TEST_F (DeckSlip, SwitchingSlipModeOffOrReachingTheEndDropsTheSlipWithoutAJump)
{
    {
        OfflineDeck d;
        playFrom (d, 10000.0);
        d.set (Deck::reverseModeParam, 1.0f);
        run (d, 500.0);
        ASSERT_TRUE (slipRunning (d));

        d.set (Deck::slipModeParam, 0.0f);
        const double before = d.deck.getPosition();
        d.render();
        EXPECT_FALSE (slipRunning (d)) << "cleared at the next block";
        EXPECT_NEAR (d.deck.getPosition(), before - blockMs, 0.5 * blockMs) << "without a jump";

        d.set (Deck::reverseModeParam, 0.0f);
        const double turned = d.deck.getPosition();
        d.render();
        EXPECT_NEAR (d.deck.getPosition(), turned + blockMs, 0.5 * blockMs) << "and nothing to return to";
    }
    {
        // The shadow runs into the end of the track: nothing there to return to.
        OfflineDeck d;
        playFrom (d, 19000.0);
        d.set (Deck::reverseModeParam, 1.0f);
        run (d, 1300.0);
        EXPECT_FALSE (slipRunning (d));
        const double before = d.deck.getPosition();
        EXPECT_NEAR (before, 19000.0 - 1300.0, 3 * blockMs);
        d.set (Deck::reverseModeParam, 0.0f);
        d.render();
        EXPECT_NEAR (d.deck.getPosition(), before + blockMs, 0.5 * blockMs);
    }
}

TEST_F (DeckSlip, ASlipStartsOnlyOnAPlayingDeckInSlipMode)
{
    struct Case
    {
        const char* what;
        bool playing;
        float slipMode;
        bool starts;
    };
    const Case cases[] = {
        { "playing in slip mode", true, 1.0f, true },
        { "paused", false, 1.0f, false },
        { "slip mode off", true, 0.0f, false },
    };
    for (const auto& c : cases)
    {
        OfflineDeck d;
        d.set (Deck::slipModeParam, c.slipMode);
        playFrom (d, 5000.0);
        if (! c.playing)
        {
            d.set (Deck::playbackStateParam, 0.5f);
            d.render();
        }
        d.deck.startSlip (Deck::slipOther);
        d.deck.startSlip (Deck::slipOther);
        EXPECT_EQ (slipRunning (d), c.starts) << c.what;
        EXPECT_EQ (d.deck.getSlipReasonCount(), c.starts ? 1 : 0) << c.what << ": a reason counts once";
        d.deck.endSlip (Deck::slipOther);
        EXPECT_FALSE (slipRunning (d)) << c.what;
        EXPECT_FALSE (d.deck.isSlipReasonRaised (Deck::slipOther));
    }

    // Pausing ends a slip: nothing to return to later.
    OfflineDeck d;
    playFrom (d, 5000.0);
    d.set (Deck::reverseModeParam, 1.0f);
    run (d, 200.0);
    ASSERT_TRUE (slipRunning (d));
    d.set (Deck::playbackStateParam, 0.5f);
    d.render();
    EXPECT_FALSE (slipRunning (d));
    EXPECT_EQ (d.deck.getSlipReasonCount(), 0);
}

TEST_F (DeckSlip, ASlipJumpReturnsAtTheSlipExitAndAWaitingOneIsDropped)
{
    OfflineDeck d;
    playFrom (d, 5000.0);
    const double start = d.deck.getPosition();
    d.deck.jumpTo (8000.0, 8, true);
    d.render();
    EXPECT_TRUE (d.deck.isSlipReasonRaised (Deck::slipJump));
    EXPECT_NEAR (d.deck.getPosition(), 8000.0 + blockMs, 0.5 * blockMs);
    run (d, 1000.0);

    d.deck.requestSlipExit();
    d.render();
    EXPECT_FALSE (slipRunning (d));
    EXPECT_NEAR (d.deck.getPosition(), start + 1000.0 + 2 * blockMs, 2 * blockMs) << "where it would have been";

    // A plain seek is no slip and ends none.
    d.deck.jumpTo (8000.0, 8, true);
    d.render();
    d.deck.seek (3000.0);
    d.render();
    EXPECT_FALSE (slipRunning (d)) << "a seek of its own clears the slip";
    EXPECT_NEAR (d.deck.getPosition(), 3000.0 + blockMs, 0.5 * blockMs);

    // A slip jump waiting for its beat: the exit drops it, and the deck plays straight on.
    d.deck.setBeatGrid (std::make_unique<tracks::StraightBeatGrid> (30.0, 0.0, 20000.0, 0.0));
    d.render();
    d.deck.jumpTo (9000.0, 5, true);
    d.render();
    ASSERT_EQ (d.get (Deck::waitQuantizeParam), 1.0f);
    d.deck.requestSlipExit();
    d.render();
    EXPECT_EQ (d.get (Deck::waitQuantizeParam), 0.0f);
    const double after = d.deck.getPosition();
    run (d, 9000.0);
    EXPECT_NEAR (d.deck.getPosition(), after + blocksFor (9000.0) * blockMs, 0.5 * blockMs) << "no jump ever came";
    EXPECT_FALSE (slipRunning (d));
}

TEST_F (DeckSlip, ALoopRolledInAsASlipJumpGoesWithTheSlipExit)
{
    OfflineDeck d;
    playFrom (d, 5000.0);
    const double start = d.deck.getPosition();

    velqa::LoopCommand roll;
    roll.start = 2000.0;
    roll.length = 250.0;
    roll.activate = true;
    roll.jump = true;
    roll.jumpPosition = 2000.0;
    roll.slipJump = true;
    d.deck.setLoopCommand (roll);
    d.render();
    EXPECT_TRUE (d.deck.isSlipReasonRaised (Deck::slipJump));
    EXPECT_FALSE (d.deck.isSlipReasonRaised (Deck::slipLoop)) << "a slip jump starts no loop slip";
    run (d, 1000.0);
    EXPECT_TRUE (d.deck.isInsideLoop());

    d.deck.requestSlipExit();
    d.render();
    EXPECT_FALSE (slipRunning (d));
    EXPECT_EQ (d.get (Deck::loopingModeParam), 0.0f) << "the rolled loop is let go of";
    EXPECT_NEAR (d.deck.getPosition(), start + 1000.0 + 2 * blockMs, 2 * blockMs);
}

TEST_F (DeckSlip, StutterRepeatsFromAStandstillAndGivesThePositionBack)
{
    OfflineDeck d;
    playFrom (d, 4000.0);
    EXPECT_FALSE (d.deck.startStutter (false)) << "a deck playing on its own does not stutter";
    d.render();
    EXPECT_FALSE (d.deck.getCurrentMedia()->isStutterOn());

    d.set (Deck::playbackStateParam, 0.5f);
    d.render();
    const double paused = d.deck.getPosition();
    EXPECT_TRUE (d.deck.startStutter (false));
    d.render();
    EXPECT_TRUE (d.deck.getCurrentMedia()->isStutterOn());
    EXPECT_TRUE (d.deck.isStuttering());
    EXPECT_TRUE (d.deck.startStutter (false)) << "already stuttering";
    run (d, 500.0);
    EXPECT_GT (d.buffer.getMagnitude (0, 0, d.block), 0.1f) << "the slice is heard";
    EXPECT_DOUBLE_EQ (d.deck.getPosition(), paused) << "the deck reports where the stutter began";
    EXPECT_EQ (d.get (Deck::playbackStateParam), 0.5f);

    d.deck.stopStutter();
    d.render();
    d.render();
    EXPECT_FALSE (d.deck.isStuttering());
    EXPECT_FALSE (d.deck.getTransport().isPlaying());
    EXPECT_NEAR (d.deck.getPosition(), paused, 0.05);
    EXPECT_EQ (d.get (Deck::cueStateParam), 1.0f) << "the cue is armed where the stutter began";

    // Without a track there is nothing to stutter.
    d.deck.setMedia (nullptr);
    d.render();
    EXPECT_FALSE (d.deck.startStutter (false));
}

TEST_F (DeckSlip, ThePlatterScratchesWithASlipAndHoldingItOnlyRecordsPlayAndPause)
{
    OfflineDeck d;
    TestJog jog;
    d.deck.setJogInput (&TestJog::read, &jog);
    d.set (Deck::vinylModeParam, 1.0f);
    playFrom (d, 6000.0);
    const double start = d.deck.getPosition();

    // Dragged back at normal speed for half a second, then let go.
    jog.present = true;
    jog.record.touched = true;
    jog.record.moving = true;
    jog.record.velocity = -1.0;
    d.render();
    EXPECT_TRUE (d.deck.isJogScratching());
    EXPECT_TRUE (d.deck.isSlipReasonRaised (Deck::slipScratch));
    run (d, 500.0);
    EXPECT_LT (d.deck.getPosition(), start - 300.0) << "the platter took the track back";
    EXPECT_FALSE (d.deck.beginHold()) << "no hold while the platter scratches";

    jog.record.touched = false;
    jog.record.velocity = 0.0;
    d.render();
    EXPECT_FALSE (d.deck.isJogScratching());
    EXPECT_FALSE (slipRunning (d));
    EXPECT_NEAR (d.deck.getPosition(), start + 500.0 + 3 * blockMs, 3 * blockMs) << "back on the track's course";
    EXPECT_EQ (d.get (Deck::playbackStateParam), 0.0f);
    EXPECT_TRUE (d.deck.getTransport().isPlaying());
    jog.present = false;

    // The hold: in bend mode only, and a pause while held is only recorded.
    EXPECT_FALSE (d.deck.beginHold()) << "the jog scratches in vinyl mode";
    d.set (Deck::vinylModeParam, 0.0f);
    ASSERT_TRUE (d.deck.beginHold());
    EXPECT_FALSE (d.deck.beginHold()) << "already held";
    d.set (Deck::playbackStateParam, 0.5f);
    d.render();
    EXPECT_TRUE (d.deck.getTransport().isPlaying()) << "the held deck does not stop for it";
    d.deck.endHold();
    EXPECT_FALSE (d.deck.isHeld());
}

TEST_F (DeckSlip, TheJogBendsInBendModeAndAScratchFollowsWhereThePlatterIs)
{
    OfflineDeck d;
    TestJog jog;
    d.deck.setJogInput (&TestJog::read, &jog);
    playFrom (d, 6000.0);

    struct Case
    {
        double velocity;
        float bendState, pitchBend;
    };
    const Case bends[] = { { 4.0, 0.5f, 0.6f }, { -30.0, 1.0f, 0.0f } };
    jog.present = true;
    jog.record.touched = true;
    for (const auto& c : bends)
    {
        jog.record.velocity = c.velocity;
        d.render();
        EXPECT_FALSE (d.deck.isJogScratching()) << c.velocity;
        EXPECT_EQ (d.get (Deck::bendStateParam), c.bendState) << c.velocity;
        EXPECT_FLOAT_EQ (d.get (Deck::pitchBendParam), c.pitchBend) << c.velocity;
    }
    jog.record.touched = false;
    d.render();
    EXPECT_EQ (d.get (Deck::bendStateParam), 0.0f) << "letting go ends the bend";
    EXPECT_EQ (d.get (Deck::pitchBendParam), 0.5f);

    // Scratching a paused deck: the platter turns twice as far as its velocity says, and the
    // track follows the platter, a short way behind.
    d.set (Deck::playbackStateParam, 0.5f);
    d.render();
    const double start = d.deck.getPosition();
    jog.record.mode = Deck::JogRecord::scratchMode;
    jog.record.touched = jog.record.moving = jog.record.scratch = true;
    jog.record.velocity = 1.0;
    jog.platterFactor = 2.0;
    run (d, 1000.0);
    EXPECT_EQ (d.get (Deck::vinylModeParam), 1.0f) << "scratching puts the deck in vinyl mode";
    EXPECT_GT (d.deck.getPosition() - start, 1600.0);
    EXPECT_LT (d.deck.getPosition() - start, 2000.0);
    EXPECT_EQ (d.get (Deck::cueStateParam), 0.0f) << "a moving platter is no cue";

    // The hand stops the platter: the paused deck stands and arms its cue there.
    jog.record.velocity = 0.0;
    d.render();
    const double stopped = d.deck.getPosition();
    d.render();
    EXPECT_NEAR (d.deck.getPosition(), stopped, 0.5);
    EXPECT_EQ (d.get (Deck::cueStateParam), 1.0f);
    EXPECT_FALSE (slipRunning (d)) << "a paused deck has no shadow to keep";

    jog.record.touched = false;
    d.render();
    EXPECT_FALSE (d.deck.isJogScratching());
    EXPECT_FALSE (d.deck.getTransport().isPlaying()) << "the paused deck stays paused";
}

TEST_F (DeckSlip, AStillHandOnThePlatterStopsTheTrackOverTheBrakeTime)
{
    struct Case
    {
        double brakeMs;
        double travelledMs; // a linear brake from normal speed covers half its time
    };
    const Case cases[] = { { 0.0, 0.0 }, { 500.0, 250.0 } };
    for (const auto& c : cases)
    {
        OfflineDeck d;
        TestJog jog;
        d.deck.setJogInput (&TestJog::read, &jog);
        d.set (Deck::vinylModeParam, 1.0f);
        d.set (Deck::slipModeParam, 0.0f);
        d.deck.setBrakeTime (c.brakeMs);
        playFrom (d, 6000.0);
        const double start = d.deck.getPosition();

        jog.present = true;
        jog.record.touched = true;
        run (d, c.brakeMs + 100.0);
        const double standing = d.deck.getPosition();
        EXPECT_NEAR (standing - start, c.travelledMs, 2 * blockMs) << c.brakeMs;
        d.render();
        EXPECT_NEAR (d.deck.getPosition(), standing, 0.01) << c.brakeMs << ": standing still";
        EXPECT_EQ (d.get (Deck::playbackStateParam), 0.0f) << "the deck still means to play";

        jog.record.touched = false;
        run (d, 100.0); // the speed comes back over 50 ms
        EXPECT_GT (d.deck.getPosition(), standing + 50.0) << "and plays again when let go";
    }
}

TEST_F (DeckSlip, APlatterLetGoWhileItTurnsGlidesToTheDecksSpeed)
{
    // Start and brake times of 500 ms: the speed changes by 1 in 500 ms either way.
    struct Case
    {
        bool playing;
        double velocity;    // as the hand lets go
        double glideMs;     // until the deck plays at its own speed (or stands)
        double travelledMs; // over that time
        double finalSpeed;
    };
    const Case cases[] = {
        { true, 3.0, 1000.0, 2000.0, 1.0 },   // down to the deck's speed
        { false, 2.0, 1000.0, 1000.0, 0.0 },  // a paused deck comes to rest
        { true, -2.0, 1500.0, -750.0, 1.0 },  // against the deck: to a standstill, then the start ramp
    };
    for (const auto& c : cases)
    {
        OfflineDeck d;
        TestJog jog;
        d.deck.setJogInput (&TestJog::read, &jog);
        d.set (Deck::vinylModeParam, 1.0f);
        d.set (Deck::slipModeParam, 0.0f);
        d.deck.setStartTime (500.0);
        d.deck.setBrakeTime (500.0);
        playFrom (d, 8000.0);
        if (! c.playing)
        {
            d.deck.setStopImmediately();
            d.set (Deck::playbackStateParam, 0.5f);
            d.render();
        }

        jog.present = true;
        jog.record.touched = jog.record.moving = true;
        jog.record.velocity = c.velocity;
        run (d, 200.0);
        jog.record.touched = false; // let go, still turning
        const double start = d.deck.getPosition();
        run (d, c.glideMs);
        EXPECT_NEAR (d.deck.getPosition() - start, c.travelledMs, 40.0) << c.velocity;
        EXPECT_EQ (d.get (Deck::playbackStateParam), c.playing ? 0.0f : 0.5f) << c.velocity << ": the state it was let go in";

        run (d, 100.0);
        const double before = d.deck.getPosition();
        run (d, 200.0);
        EXPECT_NEAR ((d.deck.getPosition() - before) / (blocksFor (200.0) * blockMs), c.finalSpeed, 0.01) << c.velocity;
        EXPECT_EQ (d.deck.getTransport().isPlaying(), c.playing) << c.velocity;
    }
}

} // namespace
