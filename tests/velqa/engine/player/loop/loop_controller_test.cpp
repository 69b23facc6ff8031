#include "velqa/engine/player/LoopController.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace
{

using velqa::Loop;
using velqa::LoopCommand;
using velqa::LoopController;
using velqa::LoopRequest;
using velqa::PlayerAudioProcessor;

/** A deck engine whose play position and track length a test can place. */
struct TestDeck : PlayerAudioProcessor
{
    TestDeck() : PlayerAudioProcessor (0) {}

    void place (double ms, double lengthMs = 180000.0)
    {
        positionMs.store (ms);
        trackLengthMs.store (lengthMs);
    }
    void setReversed (bool reversed) { setParameter (reverseModeParam, reversed ? 1.0f : 0.0f); }
    void setLooping (bool looping) { setParameter (loopingModeParam, looping ? 1.0f : 0.0f); }
    void setLeadTimes (double inMs, double outMs)
    {
        setParameter (leadInParam, static_cast<float> (inMs / 60000.0));
        setParameter (leadOutParam, static_cast<float> (outMs / 60000.0));
    }

    /** What the next block would take. */
    bool take (LoopCommand& command) { return takeLoopCommand (command); }
};

/** The deck controller's side of the loop controller over a real deck engine: a request with a
    complete loop becomes the engine's loop command; any other is answered by telling the
    listeners the refreshed loop. The media source loops while the engine's "Looping Mode" is on. */
struct DeckLoops : LoopController
{
    explicit DeckLoops (TestDeck* deckToUse) : deck (deckToUse) {}

    bool applyLoopRequest (const LoopRequest& request) override
    {
        if (request.loop.isDefined() && deck != nullptr)
        {
            sent.push_back (request);
            deck->setLoopCommand (request.toCommand());
            return true;
        }
        toldListeners.push_back (getCurrentLoop());
        return false;
    }
    bool isReversed() override { return deck != nullptr && deck->isReversed(); }
    bool isLoopEngaged() override
    {
        return deck != nullptr && deck->getParameter (PlayerAudioProcessor::loopingModeParam) >= 0.5f;
    }
    double getPosition() override { return deck != nullptr ? deck->getPosition() : 0.0; }
    void getLeadInOut (double& leadInMs, double& leadOutMs) override
    {
        leadInMs = deck != nullptr ? deck->getLeadInMs() : 0.0;
        leadOutMs = deck != nullptr ? deck->getLeadOutMs() : 0.0;
    }

    /** A complete forward loop, made as a user makes it: in, then out. */
    void make (double inMs, double outMs)
    {
        setLoopIn (inMs);
        setLoopOut (outMs, false);
        clearLog();
    }
    void clearLog()
    {
        sent.clear();
        toldListeners.clear();
    }

    TestDeck* deck;
    std::vector<LoopRequest> sent;
    std::vector<Loop> toldListeners;
};

Loop complete (double start, double length, bool anchoredAtOut = false)
{
    Loop loop;
    loop.set (start, length);
    loop.setAnchoredAtOut (anchoredAtOut);
    return loop;
}

struct LoopControl : ::testing::Test
{
    LoopControl()
    {
        deck.place (0.0);
        loops.setTrackLength (180000.0);
        loops.setTempo (120.0);
    }

    TestDeck deck;
    DeckLoops loops { &deck };
};

//==============================================================================
TEST (LoopControllerStatics, MinimumLengthIsTheShortestBeatFractionAbove10Ms)
{
    struct Case
    {
        double bpm, expected;
    };
    const Case cases[] = {
        { 120.0, 15.625 },  // a 32nd of a 500 ms beat
        { 60.0, 15.625 },   // 1000 / 64
        { 3000.0, 20.0 },   // a 20 ms beat is not halved to 10
        { 6000.0, 20.0 },   // a 10 ms beat: two beats
        { 100.0, 18.75 },   // 600 / 32
        { 174.0, 60000.0 / 174.0 / 32.0 },  // 10.78 ms
        { 90.0, 60000.0 / 90.0 / 64.0 },    // 10.42 ms
        { 0.0, 15.625 },    // no tempo counts as 120
        { -90.0, 15.625 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bpm);
        EXPECT_DOUBLE_EQ (LoopController::minimumLengthForTempo (c.bpm), c.expected);

        TestDeck deck;
        DeckLoops loops (&deck);
        loops.setTempo (c.bpm);
        EXPECT_DOUBLE_EQ (loops.getMinimumLength(), c.expected);
    }
}

TEST (LoopControllerStatics, SmartSeekLengthsAreBeatFractionsExceptTheCdFrame)
{
    struct Case
    {
        int index;
        double bpm;
        const char* label;
        double length;
    };
    const Case cases[] = {
        { 0, 120.0, "CD", 13.333333 },
        { 0, 60.0, "CD", 13.333333 },
        { 0, 174.5, "CD", 13.333333 },
        { 0, 0.0, "CD", 13.333333 },
        { 1, 120.0, "1/8", 62.5 },
        { 2, 120.0, "1/4", 125.0 },
        { 3, 120.0, "1/2", 250.0 },
        { 4, 120.0, "1", 500.0 },
        { 4, 0.0, "1", 500.0 },  // no tempo counts as 120
        { 5, 150.0, "2", 800.0 },
        { 6, 120.0, "4", 2000.0 },
        { 7, 120.0, "8", 4000.0 },
        { 8, 120.0, "16", 8000.0 },
        { 9, 120.0, "32", 16000.0 },
        { 10, 120.0, "", 0.0 },
        { -1, 120.0, "", 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.index) + " at " + std::to_string (c.bpm));
        EXPECT_EQ (LoopController::getSmartSeekLabel (c.index), juce::String (c.label));
        EXPECT_NEAR (LoopController::getSmartSeekLength (c.index, c.bpm), c.length, 1e-6);
    }
}

TEST (LoopControllerStatics, RegionsThatOnlyTouchOverlap)
{
    using R = LoopController::Region;
    struct Case
    {
        R a, b;
        bool overlap;
    };
    const Case cases[] = {
        { { 1000, 500 }, { 1500, 100 }, true },   // touch at 1500
        { { 1500, 100 }, { 1000, 500 }, true },
        { { 1000, 500 }, { 1500.001, 100 }, false },
        { { 1000, 500 }, { 1200, 50 }, true },    // inside
        { { 0, 100 }, { 5000, 100 }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (LoopController::regionsOverlap (c.a, c.b), c.overlap) << c.a.start << " " << c.b.start;
}

//==============================================================================
TEST_F (LoopControl, TheLoopIsRefreshedFromTheDeckBeforeEveryUse)
{
    loops.make (1000.0, 2000.0);
    EXPECT_FALSE (loops.getCurrentLoop().isActive());
    EXPECT_FALSE (loops.getCurrentLoop().isAnchoredAtOut());

    deck.setLooping (true);
    deck.setReversed (true);
    const auto refreshed = loops.getCurrentLoop();
    EXPECT_TRUE (refreshed.isActive());
    EXPECT_TRUE (refreshed.isAnchoredAtOut());
    EXPECT_DOUBLE_EQ (refreshed.getIn(), 2000.0);  // backwards, the in point is the later end
    EXPECT_DOUBLE_EQ (refreshed.getOut(), 1000.0);

    // An in point alone is never engaged, whatever the media source does.
    DeckLoops inOnly (&deck);
    inOnly.setLoopIn (500.0);
    EXPECT_TRUE (inOnly.isInSet());
    EXPECT_FALSE (inOnly.isOutSet());
    EXPECT_FALSE (inOnly.getCurrentLoop().isActive());
}

TEST_F (LoopControl, ANewInPointReleasesACompleteLoopAndStartsAnother)
{
    loops.make (1000.0, 2000.0);
    loops.replaceLoop (loops.getCurrentLoop(), false, 4);
    deck.setLooping (true);

    EXPECT_TRUE (loops.setLoopIn (5000.0));

    ASSERT_EQ (loops.sent.size(), 1u);
    EXPECT_FALSE (loops.sent[0].activate);
    EXPECT_DOUBLE_EQ (loops.sent[0].loop.getStart(), 1000.0);
    EXPECT_DOUBLE_EQ (loops.sent[0].loop.getLength(), 1000.0);
    LoopCommand command;
    ASSERT_TRUE (deck.take (command));
    EXPECT_FALSE (command.activate);
    EXPECT_DOUBLE_EQ (command.start, 1000.0);

    // The new in-only loop cannot go to the engine: the listeners hear it instead.
    ASSERT_EQ (loops.toldListeners.size(), 1u);
    EXPECT_TRUE (loops.toldListeners[0].isInSet());
    EXPECT_FALSE (loops.toldListeners[0].isOutSet());
    EXPECT_DOUBLE_EQ (loops.toldListeners[0].getIn(), 5000.0);
    EXPECT_EQ (loops.getSavedLoopIndex(), -1);
}

TEST_F (LoopControl, SetLoopOutLandsOnThePositionOrSaysWhyNot)
{
    deck.setLeadTimes (0.0, 2000.0);
    struct Case
    {
        std::string name;
        double out;
        bool answer, outSet, sent;
        double start, length;
    };
    const Case cases[] = {
        { "exactly at the in point is refused", 60000.0, false, false, false, 60000.0, 0.0 },
        { "a usual out point is taken and sent", 60600.0, true, true, true, 60000.0, 600.0 },
        { "3 ms after the in point keeps the minimum but is not sent", 60003.0, false, true, false, 60000.0, 15.625 },
        { "before the in point keeps the minimum after it", 59000.0, false, true, false, 60000.0, 15.625 },
        { "past the track end and lead out is cut back", 190000.0, false, true, false, 60000.0, 122000.0 },
        { "at the end of the lead out is taken", 182000.0, true, true, true, 60000.0, 122000.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DeckLoops loops (&deck);
        loops.setTrackLength (180000.0);
        loops.setLoopIn (60000.0);
        loops.clearLog();

        EXPECT_EQ (loops.setLoopOut (c.out, true), c.answer);
        const auto loop = loops.getCurrentLoop();
        EXPECT_EQ (loop.isOutSet(), c.outSet);
        EXPECT_NEAR (loop.getStart(), c.start, 1e-3);
        EXPECT_NEAR (loop.getLength(), c.length, 1e-3);
        EXPECT_EQ (loops.sent.size(), c.sent ? 1u : 0u);
        LoopCommand command;
        EXPECT_EQ (deck.take (command), c.sent);
    }
}

TEST_F (LoopControl, CloseAndEngageJumpsAsTheBeatsSay)
{
    struct Case
    {
        std::string name;
        bool reversed;
        double in, out, beats, offset, position;
        bool answer, jump;
        double jumpTo;
    };
    const Case cases[] = {
        { "0 beats: to the in point plus the offset", false, 10000, 11000, 0, 250, 10500, true, true, 10250 },
        { "-1 beat: engage where the deck is", false, 10000, 11000, -1, 250, 10500, true, false, 0 },
        { "2 beats at 120 BPM, 1300 ms past the out point: in + 300", false, 10000, 11000, 2, 0, 12300, true, true, 10300 },
        { "2 beats, already inside the loop: no jump", false, 10000, 11000, 2, 0, 10700, true, false, 0 },
        { "2 beats, exactly at the out point: to the in point", false, 10000, 11000, 2, 0, 11000, true, true, 10000 },
        { "reversed, 1300 ms before the out point: in - 300", true, 11000, 10000, 2, 0, 8700, true, true, 10700 },
        { "an out point at the in point is refused", false, 10000, 10000, 0, 0, 10500, false, false, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestDeck deck;
        deck.setReversed (c.reversed);
        DeckLoops loops (&deck);
        loops.setTrackLength (180000.0);
        loops.setTempo (120.0);
        deck.place (c.in);
        loops.setLoopIn (c.in);
        loops.clearLog();
        deck.place (c.position);

        EXPECT_EQ (loops.closeAndEngageLoop (c.out, c.beats, c.offset), c.answer);

        LoopCommand command;
        ASSERT_EQ (deck.take (command), c.answer);
        if (! c.answer)
            continue;
        EXPECT_TRUE (command.activate);
        EXPECT_DOUBLE_EQ (command.start, std::min (c.in, c.out));
        EXPECT_DOUBLE_EQ (command.length, std::abs (c.out - c.in));
        EXPECT_EQ (command.keepPhase, c.beats > 0);
        EXPECT_DOUBLE_EQ (command.phaseLength, c.beats > 0 ? c.beats * 500.0 : 0.0);
        EXPECT_EQ (command.resolution, LoopCommand::notQuantized);
        EXPECT_FALSE (command.slipJump);

        // What the engine makes of it at the play position.
        command.keepPhaseFrom (deck.getPosition(), deck.isReversed());
        EXPECT_EQ (command.jump, c.jump);
        if (c.jump)
        {
            EXPECT_DOUBLE_EQ (command.jumpPosition, c.jumpTo);
        }
    }
}

TEST (LoopCommandPhase, APositionPastTheLoopJumpsBackInPhase)
{
    struct Case
    {
        std::string name;
        double phase, position;
        bool reversed, jump;
        double jumpTo;
    };
    // A 333 ms loop from 1000 to 1333.
    const Case cases[] = {
        { "forward, 1200 ms past the end, 500 ms unit", 500, 2533, false, true, 1200 },
        { "forward, exactly at the end", 500, 1333, false, true, 1000 },
        { "forward, inside: plays on", 500, 1200, false, false, 0 },
        { "forward, before the loop: plays into it", 500, 400, false, false, 0 },
        { "reversed, 1200 ms before the start", 500, -200, true, true, 1133 },
        { "reversed, exactly at the start", 500, 1000, true, true, 1333 },
        { "reversed, inside: plays on", 500, 1200, true, false, 0 },
        { "reversed, after the loop: plays into it", 500, 3000, true, false, 0 },
        { "no phase unit: to the start", 0, 1777, false, true, 1000 },
        { "a phase unit that is not a number: to the end", std::numeric_limits<double>::quiet_NaN(), 900, true, true, 1333 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LoopCommand command;
        command.start = 1000.0;
        command.length = 333.0;
        command.keepPhase = true;
        command.phaseLength = c.phase;
        command.keepPhaseFrom (c.position, c.reversed);
        EXPECT_EQ (command.jump, c.jump);
        EXPECT_DOUBLE_EQ (command.jumpPosition, c.jump ? c.jumpTo : 0.0);

        command.jump = false;
        command.keepPhase = false;
        command.keepPhaseFrom (c.position, c.reversed);
        EXPECT_FALSE (command.jump);
    }
}

TEST_F (LoopControl, EngagingAndReleasingSendTheLoopWithTheRightFlags)
{
    loops.make (4000.0, 6000.0);

    EXPECT_TRUE (loops.setLoopActive (true, false));
    EXPECT_TRUE (loops.sent.empty());

    EXPECT_TRUE (loops.setLoopActive (true, true));
    ASSERT_EQ (loops.sent.size(), 1u);
    EXPECT_TRUE (loops.sent.back().activate);
    EXPECT_FALSE (loops.sent.back().jump);

    EXPECT_FALSE (loops.setLoopActive (false, false));
    EXPECT_EQ (loops.sent.size(), 1u);
    EXPECT_FALSE (loops.setLoopActive (false, true));
    ASSERT_EQ (loops.sent.size(), 2u);
    EXPECT_FALSE (loops.sent.back().activate);

    EXPECT_TRUE (loops.engageLoopQuantized (3, true));
    ASSERT_EQ (loops.sent.size(), 3u);
    EXPECT_TRUE (loops.sent.back().activate);
    EXPECT_TRUE (loops.sent.back().jump);
    EXPECT_DOUBLE_EQ (loops.sent.back().jumpPosition, 4000.0);
    EXPECT_EQ (loops.sent.back().resolution, 3);
    EXPECT_TRUE (loops.sent.back().slipJump);

    // Backwards the loop is entered at its later end.
    deck.setReversed (true);
    EXPECT_TRUE (loops.engageLoopQuantized (LoopCommand::notQuantized, false));
    EXPECT_DOUBLE_EQ (loops.sent.back().jumpPosition, 6000.0);
    EXPECT_FALSE (loops.sent.back().slipJump);

    // Only the last command waits for the next block, whole.
    LoopCommand command;
    ASSERT_TRUE (deck.take (command));
    EXPECT_DOUBLE_EQ (command.jumpPosition, 6000.0);
    EXPECT_EQ (command.resolution, LoopCommand::notQuantized);
    EXPECT_FALSE (deck.take (command));
}

TEST_F (LoopControl, WithoutAnEngineTheListenersHearTheLoop)
{
    DeckLoops detached (nullptr);
    detached.setTrackLength (180000.0);
    detached.make (1000.0, 3000.0);

    EXPECT_FALSE (detached.setLoopActive (true, true));
    EXPECT_FALSE (detached.engageLoopQuantized (3, false));
    EXPECT_TRUE (detached.sent.empty());
    ASSERT_EQ (detached.toldListeners.size(), 2u);
    EXPECT_DOUBLE_EQ (detached.toldListeners[0].getStart(), 1000.0);
    EXPECT_DOUBLE_EQ (detached.toldListeners[0].getLength(), 2000.0);
    EXPECT_FALSE (detached.toldListeners[0].isActive());
}

TEST_F (LoopControl, ClampingKeepsTheLoopInsideTheTrackAndItsLeadTimes)
{
    deck.setLeadTimes (1000.0, 2000.0);
    loops.setTrackLength (60000.0);
    struct Case
    {
        std::string name;
        Loop loop;
        double start, length;
    };
    const Case cases[] = {
        { "past the end: the out point comes back", complete (59000, 5000), 59000, 3000 },
        { "before the start: the in point comes forward", complete (-3000, 5000), -1000, 3000 },
        { "backwards past the end: the later end comes back", complete (59000, 5000, true), 59000, 3000 },
        { "backwards before the start: the earlier end comes forward", complete (-3000, 5000, true), -1000, 3000 },
        { "shorter than the minimum: lengthened", complete (5000, 12), 5000, 15.625 },
        { "backwards and too short: lengthened before the in point", complete (5000, 12, true), 4996.375, 15.625 },
        { "inside: unchanged", complete (5000, 500), 5000, 500 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto loop = c.loop;
        loops.clampLoop (loop);
        EXPECT_NEAR (loop.getStart(), c.start, 1e-3);
        EXPECT_NEAR (loop.getLength(), c.length, 1e-3);
        EXPECT_EQ (loop.isAnchoredAtOut(), c.loop.isAnchoredAtOut());
        EXPECT_TRUE (loop.isDefined());
    }

    Loop inOnly;
    inOnly.setIn (70000.0);
    loops.clampLoop (inOnly);
    EXPECT_DOUBLE_EQ (inOnly.getIn(), 70000.0);
}

TEST_F (LoopControl, ASavedLoopIsClampedAndKeepsItsIndexUntilTheEngineMovesIt)
{
    auto saved = complete (179000.0, 4000.0);
    saved.setActive (true);
    loops.replaceLoop (saved, true, 2);

    EXPECT_EQ (loops.getSavedLoopIndex(), 2);
    ASSERT_EQ (loops.sent.size(), 1u);
    EXPECT_TRUE (loops.sent[0].activate);
    EXPECT_DOUBLE_EQ (loops.sent[0].loop.getLength(), 1000.0);  // cut at the track end

    loops.takeEngineLoop (complete (179000.0, 1000.0));
    EXPECT_EQ (loops.getSavedLoopIndex(), 2);
    loops.takeEngineLoop (complete (178000.0, 1000.0));
    EXPECT_EQ (loops.getSavedLoopIndex(), -1);
    EXPECT_DOUBLE_EQ (loops.getCurrentLoop().getStart(), 178000.0);

    loops.replaceLoop (complete (1000.0, 500.0), false, 5);
    EXPECT_EQ (loops.sent.size(), 1u);
    loops.setLoopOut (1600.0, true);
    EXPECT_EQ (loops.getSavedLoopIndex(), -1);
}

TEST_F (LoopControl, ATempoChangeLengthensATooShortLoopAndKeepsItsEngagedState)
{
    loops.make (1000.0, 1016.0);  // 16 ms: above the 15.625 ms of 120 BPM

    loops.setTempo (120.0 + 1e-17);  // noise: nothing happens
    EXPECT_TRUE (loops.sent.empty());

    loops.setTempo (100.0);  // 18.75 ms
    ASSERT_EQ (loops.sent.size(), 1u);
    EXPECT_FALSE (loops.sent[0].activate);  // a released loop stays released
    EXPECT_DOUBLE_EQ (loops.sent[0].loop.getLength(), 18.75);
    EXPECT_DOUBLE_EQ (loops.getCurrentLoop().getLength(), 18.75);

    deck.setLooping (true);
    loops.setTempo (60000.0 / 624.0);  // a 624 ms beat: 19.5 ms
    ASSERT_EQ (loops.sent.size(), 2u);
    EXPECT_TRUE (loops.sent[1].activate);
    EXPECT_NEAR (loops.sent[1].loop.getLength(), 19.5, 1e-9);

    loops.setTempo (120.0);  // a longer loop than the minimum is left alone
    EXPECT_EQ (loops.sent.size(), 2u);
}

TEST (LoopCommandHandOver, EveryCommandTheAudioThreadTakesIsWholeAndTheLastOneArrives)
{
    TestDeck deck;
    constexpr int count = 20000;
    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 };
    double lastTaken = -1.0;

    std::thread audio ([&]
    {
        LoopCommand command;
        auto check = [&]
        {
            while (deck.take (command))
            {
                const double i = command.start;
                if (command.length != i * 2.0 || command.jumpPosition != i + 0.5 || command.phaseLength != i * 3.0
                    || command.resolution != static_cast<int> (i) % 8 || command.activate != (static_cast<int> (i) % 2 == 0))
                    torn.fetch_add (1);
                lastTaken = i;
            }
        };
        while (! done.load())
            check();
        check();
    });

    for (int i = 0; i < count; ++i)
    {
        LoopCommand command;
        command.start = i;
        command.length = i * 2.0;
        command.jumpPosition = i + 0.5;
        command.phaseLength = i * 3.0;
        command.resolution = i % 8;
        command.activate = i % 2 == 0;
        deck.setLoopCommand (command);
    }
    done.store (true);
    audio.join();

    EXPECT_EQ (torn.load(), 0);
    EXPECT_EQ (lastTaken, count - 1.0);
}

} // namespace
